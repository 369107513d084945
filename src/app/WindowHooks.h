#pragma once
// The window's contacts with the world outside it: modal dialogs, the system's web browser and
// the start of the installation. Each has a real default; tests replace them.

#include "core/runner/RunnerChoice.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QPrinter;
class QWidget;

struct WindowHooks {
    // The open-file dialog; filter in Qt's form ("E-Rechnung (*.xml);;ZugFred-PDF (*.pdf)").
    // initialName: a folder to start in (name field empty) or a file name to suggest.
    std::function<std::optional<QString>(QWidget* parent, const QString& filter, const QString& initialName)>
        chooseFile;
    // A message box with an OK button. Texts may carry Windows line breaks (CR LF, or a lone CR).
    std::function<void(QWidget* parent, const QString& text)> showMessage;
    // The one error display: a German message box.
    std::function<void(QWidget* parent, const QString& text)> showError;
    // The print dialog for the page a browser shows; true when the user wants to print.
    std::function<bool(QWidget* browser, QPrinter& printer)> printDialog;
    // Opens an address in the system's web browser.
    std::function<void(const QString& url)> openUrl;
    // A German question with the buttons "Ja" and "Nein"; true for "Ja".
    std::function<bool(QWidget* parent, const QString& text)> askQuestion;
    // The file name for "Bericht speichern" (a PDF or an HTML file); nothing when cancelled.
    std::function<std::optional<QString>(QWidget* parent, const QString& filter,
                                         const QString& suggestedName)>
        chooseSaveFile;
    // Starts a program detached; true when it started.
    std::function<bool(const QString& program, const QStringList& arguments, const QString& workingFolder)>
        startDetached;

    // Chooses the runner of the checks and starts the engine (off the GUI thread).
    std::function<belegwart::runner::RunnerChoice(const belegwart::runner::RunnerChoiceSettings&)>
        chooseRunner;

    // Where the window keeps its settings (place, version choice, recent files); empty: the
    // user's Qt settings of the application.
    QString settingsFile;

    static WindowHooks Defaults();
};
