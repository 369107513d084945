#pragma once
// The start page of the first browser: built in, so it needs no network.

#include <QString>

// The project's home page; the logo opens it.
inline constexpr const char* HomePageUrl = "https://belegwart.example.org/";

QString WelcomePageHtml();
