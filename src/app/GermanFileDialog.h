#pragma once
// Qt's own file dialog writes the files' dates by the system's locale, which is English ("14 Dec")
// wherever the system runs without a German one; the window's dialogs write them in German.

class QFileDialog;
class QIdentityProxyModel;

// Puts a model over the dialog's file list that writes its date column in German
// ("14.12.26 18:46"); the dialog owns it. Call before the dialog is shown.
void ShowDatesInGerman(QFileDialog& dialog);

// The model ShowDatesInGerman puts over the dialog's list (for tests: its date column).
QIdentityProxyModel* GermanDateModel(const QFileDialog& dialog);
