#pragma once
// Opening an attachment of the original PDF with the desktop's own program for its kind: never
// run, only shown. Kinds known to be harmless (PDF, XML, text, pictures) open at once; kinds that
// are programs or scripts are never opened, only saved; any other kind opens after a question.
// The file goes to a private folder (0700) of the window, read-only, under its own name.

#include <QByteArray>
#include <QString>

class QWidget;

#include <filesystem>
#include <functional>
#include <memory>

namespace belegwart::platform {
class PrivateFolder;
}

enum class AttachmentKind {
    Harmless, // opened at once
    Unknown,  // opened after a question
    Program,  // never opened: a program, a script or a starter, by its name or its first bytes
};

// The kind by the name's extension and, for programs, also by the first bytes.
AttachmentKind KindOfAttachment(const QString& name, const QByteArray& bytes);

class AttachmentOpener {
public:
    struct Hooks {
        std::function<bool(const QString& file)> open;    // the desktop's handler; false: none
        std::function<bool(const QString& question)> ask; // "Ja": true
        std::function<void(const QString& message)> tell; // a German message
    };
    explicit AttachmentOpener(Hooks hooks);
    ~AttachmentOpener();

    // Opens the attachment as its kind allows; the file it wrote, empty when it wrote none.
    QString Open(const QString& name, const QByteArray& bytes);

    // The hooks that show dialogs over parent and open through QDesktopServices.
    static Hooks Defaults(QWidget* parent);

private:
    Hooks m_hooks;
    std::unique_ptr<belegwart::platform::PrivateFolder> m_folder; // made at the first opening
    int m_count = 0;
};
