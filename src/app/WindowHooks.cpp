/*
 * Fills a WindowHooks with working Qt implementations for each of its function members, leaving
 * settingsFile at its default. The open and save hooks use Qt's own, non-native file dialogs with
 * ShowDatesInGerman applied, and both give std::nullopt on cancel. Message and error boxes first
 * turn Windows line breaks into LF. Runner choice is passed on to ChooseRunner unchanged. None of
 * the lambdas captures anything, so the returned struct can be copied and its members replaced one
 * by one.
 */
#include "app/WindowHooks.h"

#include "app/GermanFileDialog.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QUrl>

namespace {

// Qt breaks lines at LF only.
QString WithQtLineBreaks(QString text) {
    // CR LF has to be replaced before lone CRs: in the other order "a\r\nb" would become "a\n\nb",
    // a blank line instead of one break.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

WindowHooks WindowHooks::Defaults() {
    WindowHooks hooks;
    hooks.chooseFile = [](QWidget*, const QString& filter,
                          const QString& initialName) -> std::optional<QString> {
        // Created without owner, like the window's other modal dialogs of the test run.
        QFileDialog dialog(nullptr, QObject::tr("E-Rechnung öffnen"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilter(filter);
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        ShowDatesInGerman(dialog);
        // A folder to start in, with the name field left empty.
        if (QFileInfo(initialName).isDir()) {
            dialog.setDirectory(initialName);
        } else if (!initialName.isEmpty()) {
            dialog.selectFile(initialName);
        }
        // ExistingFile mode allows only a file that exists, and the emptiness check makes
        // constFirst below valid.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return std::nullopt;
        }
        return dialog.selectedFiles().constFirst();
    };
    hooks.chooseRunner = [](const belegwart::runner::RunnerChoiceSettings& settings) {
        return belegwart::runner::ChooseRunner(settings);
    };
    hooks.showMessage = [](QWidget* parent, const QString& text) {
        QMessageBox::information(parent, QStringLiteral("Belegwart"), WithQtLineBreaks(text));
    };
    hooks.showError = [](QWidget* parent, const QString& text) {
        QMessageBox::critical(parent, QStringLiteral("Belegwart – Fehler"), WithQtLineBreaks(text));
    };
    hooks.printDialog = [](QWidget* browser, QPrinter& printer) {
        QPrintDialog dialog(&printer, browser);
        // The dialog writes the user's settings into the given printer; the result is true only
        // for Accepted.
        return dialog.exec() == QDialog::Accepted;
    };
    hooks.chooseSaveFile = [](QWidget* parent, const QString& filter,
                              const QString& suggestedName) -> std::optional<QString> {
        QFileDialog dialog(parent, QStringLiteral("Bericht speichern"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(filter);
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        ShowDatesInGerman(dialog);
        // The suggested name is set even when empty, which then leaves the name field blank.
        dialog.selectFile(suggestedName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return std::nullopt;
        }
        return dialog.selectedFiles().constFirst();
    };
    hooks.openUrl = [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); };
    hooks.askQuestion = [](QWidget* parent, const QString& text) {
        // No is the default button, so pressing Enter without choosing answers "Nein", i.e. false.
        return QMessageBox::question(parent, QStringLiteral("Belegwart"), text,
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    };
    hooks.startDetached = [](const QString& program, const QStringList& arguments,
                             const QString& workingFolder) {
        // The started program runs on after this local QProcess is destroyed; only the start
        // result is returned.
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        process.setWorkingDirectory(workingFolder);
        return process.startDetached();
    };
    return hooks;
}
