#pragma once
// The few things a test cannot drive for real: the clock, the pointer, message
// boxes and file dialogs, the random seed, sound output and launching programs or
// web addresses.
// Production code calls these functions; each defaults to the real thing. A test
// replaces a member of seams() and puts it back with ScopedSeams.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QWidget;

namespace platform {

enum class MessageIcon { None, Information, Exclamation, Question, Critical };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

struct MessageRequest {
    QWidget *parent = nullptr;
    QString text;
    QString detail;           // a second paragraph in smaller print; empty for none
    QString caption;          // empty: the application title
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    MessageAnswer defaultButton = MessageAnswer::Ok;
};

enum class FileDialogMode { Open, Save };

// A file dialog asked for: where it starts and what it offers.
struct FileDialogRequest {
    QWidget *parent = nullptr;
    FileDialogMode mode = FileDialogMode::Save;
    QString caption;
    QString folder;            // the folder it starts in
    QString suggestedName;     // the name it offers (Save); empty for none
    QStringList filters;       // "CSV 文件 (*.csv)" …, the first one chosen
};
// What the user chose: the path as typed or picked (empty when cancelled) and the filter.
struct FileDialogAnswer {
    QString path;
    QString filter;
};

struct Seams {
    std::function<QDateTime()> now;
    // Milliseconds on a clock that only goes forward, whatever the wall clock does;
    // time limits and elapsed-time displays count on it.
    std::function<qint64()> monotonicMs;
    // Shows a modal box and returns the button pressed.
    std::function<MessageAnswer(const MessageRequest &)> messageBox;
    std::function<quint32()> randomSeed;
    // Plays a wave file (or a Qt resource path) asynchronously, cutting off the last one.
    std::function<void(const QString &path)> playSound;
    // Starts a program detached; false when it could not be started.
    std::function<bool(const QString &program, const QStringList &arguments)> startProgram;
    // Hands a web address to the desktop (no shell in between).
    std::function<bool(const QUrl &url)> openUrl;
    // Shows a modal file dialog (Qt's own, in the program's language).
    std::function<FileDialogAnswer(const FileDialogRequest &)> fileDialog;
};

Seams &seams();
// The real implementations, for a test that wants one of them back.
Seams realSeams();

// Restores every seam to what it was when the guard was made.
class ScopedSeams {
public:
    ScopedSeams() : saved_(seams()) {}
    ~ScopedSeams() { seams() = saved_; }
    ScopedSeams(const ScopedSeams &) = delete;
    ScopedSeams &operator=(const ScopedSeams &) = delete;
private:
    Seams saved_;
};

// Convenience wrappers used by the screens.
MessageAnswer showMessage(const MessageRequest &request);
QString applicationTitle();   // "Pellinor3.0": caption of boxes without a caption of their own

} // namespace platform
