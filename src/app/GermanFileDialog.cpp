/*
 * Wraps the dialog's file model in an identity proxy that replaces only the display text of the
 * date column; every other column and role passes through. The proxy is found again later by its
 * object name.
 */
#include "app/GermanFileDialog.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace {

// QFileSystemModel's columns: name, size, type, date modified.
constexpr int DateColumn = 3;

class GermanDates : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole && index.column() == DateColumn) {
            // The source's own text is kept when the source is not a file-system model or the date
            // is invalid.
            if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel())) {
                const QDateTime changed = files->lastModified(mapToSource(index));
                if (changed.isValid()) {
                    return QLocale(QLocale::German, QLocale::Germany).toString(changed, QLocale::ShortFormat);
                }
            }
        }
        return QIdentityProxyModel::data(index, role);
    }
};

} // namespace

void ShowDatesInGerman(QFileDialog& dialog) {
    auto* model = new GermanDates(&dialog);
    model->setObjectName(QStringLiteral("GermanDates"));
    dialog.setProxyModel(model);
}

QIdentityProxyModel* GermanDateModel(const QFileDialog& dialog) {
    return dialog.findChild<QIdentityProxyModel*>(QStringLiteral("GermanDates"));
}
