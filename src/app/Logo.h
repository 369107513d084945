#pragma once
// The maker's logo, drawn so that the program needs no picture file.

#include <QPixmap>
#include <QSize>

QPixmap Logo(const QSize& size);
