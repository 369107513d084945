/*
 * Paints the program's logo into a transparent pixmap of the given size: a rounded frame filled
 * with a vertical two-colour gradient, a white receipt sheet with four rules and a tick, and the
 * program name with a German subtitle to its right.
 */
#include "app/Logo.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

QPixmap Logo(const QSize& size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, QColor(0x1c, 0x6e, 0xb5));
    gradient.setColorAt(1, QColor(0x0b, 0x3f, 0x73));
    painter.setBrush(gradient);
    painter.setPen(Qt::NoPen);
    // The frame is inset 2 px on each side with 10 px corner radii; the sheet and the text use
    // fixed pixel offsets, so only their heights and the text widths follow size.
    painter.drawRoundedRect(QRectF(2, 2, size.width() - 4, size.height() - 4), 10, 10);
    // A receipt with a tick.
    const QRectF sheet(16, 18, 40, size.height() - 36);
    painter.setBrush(Qt::white);
    painter.drawRect(sheet);
    painter.setPen(QPen(QColor(0x9a, 0xa5, 0xb1), 2));
    // Four rules 10 px apart, starting 12 px below the sheet's top: with the top at 18 they lie at
    // y = 30, 40, 50 and 60.
    for (int i = 0; i < 4; ++i) {
        const qreal y = sheet.top() + 12 + i * 10;
        painter.drawLine(QPointF(sheet.left() + 6, y), QPointF(sheet.right() - 6, y));
    }
    painter.setPen(QPen(QColor(0x2e, 0xa0, 0x43), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    tick.moveTo(sheet.left() + 12, sheet.bottom() - 16);
    tick.lineTo(sheet.left() + 22, sheet.bottom() - 6);
    // The tick's last point lies 8 px right of the sheet, so its stroke reaches past the sheet's
    // edge.
    tick.lineTo(sheet.right() + 8, sheet.bottom() - 34);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tick);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(19);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The name's box starts at x = 64, right of the sheet (16 + 40 = 56), and leaves 14 px off the
    // bottom, so its vertical centring sits above the middle.
    painter.drawText(QRectF(64, 0, size.width() - 68, size.height() - 14), Qt::AlignVCenter,
                     QStringLiteral("Belegwart"));
    font.setPixelSize(10);
    font.setBold(false);
    painter.setFont(font);
    painter.drawText(QRectF(64, size.height() / 2.0 + 8, size.width() - 68, 20), Qt::AlignLeft,
                     QStringLiteral("E-Rechnungen prüfen"));
    return pixmap;
}
