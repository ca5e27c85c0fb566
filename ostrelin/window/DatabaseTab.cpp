/*
 * The database tab shows where the database is and a text summary of what it holds, with buttons
 * to create a demo or empty database, back up, restore, and change the teacher password. The
 * constructor builds the widgets and wires each button to a lambda or a choose* method. reload()
 * runs once at the end of the constructor and again on every ManagerContext::changed. Every action
 * reads its connection, file and password from ManagerContext. createDatabase closes and reopens
 * that connection, and restore calls notifyChanged so that every view listening to the context
 * reloads.
 */
#include "DatabaseTab.h"

#include "ostrelin/Backup.h"
#include "ostrelin/DatabaseCreation.h"
#include "ostrelin/ResultsList.h"
#include "exam/ExamFileUpgrade.h"
#include "exam/ExamConnection.h"
#include "exam/ExamSittings.h"
#include "exam/ExamServerRole.h"
#include "platform/FileDialogs.h"
#include "LongWork.h"
#include "ManagerContext.h"
#include "ManagerTexts.h"
#include "ManagerWidgets.h"
#include "ostrelin/Records.h"
#include "exam/ExamStatements.h"
#include "exam/ResultJournal.h"
#include "ostrelin/TeacherPassword.h"
#include "TeacherSignIn.h"
#include "platform/XpButton.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ostrelin {

DatabaseTab::DatabaseTab(ManagerContext *context, QWidget *parent) : QWidget(parent), context_(context)
{
    auto *layout = new QVBoxLayout(this);
    path_ = new QLabel(this);
    path_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    path_->setWordWrap(true);
    state_ = new QLabel(this);
    state_->setWordWrap(true);
    // Plain text, so a file path or a server message is never read as markup.
    state_->setTextFormat(Qt::PlainText);
    state_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    path_->setTextFormat(Qt::PlainText);
    layout->addWidget(path_);
    // The state may run to many lines (every journal problem the exam computers
    // reported): it scrolls, so none of them falls off the fixed-size window.
    auto *stateArea = new QScrollArea(this);
    stateArea->setWidget(state_);
    // With a resizable widget, the label takes the area's width, so its word wrap works and only
    // its height scrolls.
    stateArea->setWidgetResizable(true);
    stateArea->setFrameShape(QFrame::NoFrame);
    layout->addWidget(stateArea, 1);
    layout->addSpacing(16);

    auto *actions = new QVBoxLayout;
    auto *demo = new platform::XpButton(texts::CreateDemo, this);
    auto *empty = new platform::XpButton(texts::CreateEmpty, this);
    auto *backup = new platform::XpButton(texts::BackUp, this);
    auto *restore = new platform::XpButton(texts::Restore, this);
    auto *teacherPassword = new platform::XpButton(texts::ChangeTeacherPassword, this);
    // The column lists the buttons in this order, not in the order they were created.
    for (QPushButton *button : {backup, restore, demo, empty, teacherPassword}) {
        button->setFixedWidth(200);
        actions->addWidget(button);
    }
    auto *row = new QHBoxLayout;
    row->addLayout(actions);
    row->addStretch(1);
    layout->addLayout(row);

    // A server's tables are made on the server (ostrelin init --server), never from here.
    demo->setVisible(!context_->location().server);
    empty->setVisible(!context_->location().server);
    // Confirmation is asked only when a database file already exists; a refusal leaves everything
    // untouched.
    auto create = [this](bool withDemo) {
        if (QFileInfo::exists(context_->databaseFile()) && !confirm(this, texts::ConfirmCreate))
            return;
        report(this, createDatabase(withDemo));
    };
    connect(demo, &QPushButton::clicked, this, [create] { create(true); });
    connect(empty, &QPushButton::clicked, this, [create] { create(false); });
    connect(backup, &QPushButton::clicked, this, &DatabaseTab::chooseBackup);
    connect(restore, &QPushButton::clicked, this, &DatabaseTab::chooseRestore);
    connect(teacherPassword, &QPushButton::clicked, this, [this] {
        if (context_->db())
            changeTeacherPasswordDialog(*context_->db(), this);
        else
            warn(this, texts::NoDatabase);
    });
    // Connected before the first reload, so every later change of the context also refreshes the
    // tab.
    connect(context_, &ManagerContext::changed, this, &DatabaseTab::reload);
    reload();
}

void DatabaseTab::reload()
{
    path_->setText((context_->location().server ? texts::DatabaseServer : texts::DatabaseFile)
                   + context_->location().describe());
    state_->setText(stateText());
}

QString DatabaseTab::stateText() const
{
    exam::ExamConnection *db = context_->db();
    QString text;
    // A null connection means the context could not open the database; problem() carries the
    // reason.
    if (!db) {
        // The window's words, and below them what the server or the engine said.
        const BoxText said = splitLibraryText(context_->problem());
        text = texts::DatabaseProblem.arg(said.text);
        if (!said.detail.isEmpty())
            text += QLatin1Char('\n') + said.detail;
    } else {
        QList<QStringList> students;
        QString error;
        loadRecords(*db, ImportKind::Students, &students, &error);
        exam::ExamCursor grades = db->openCursor(QStringLiteral("select count(*) as n from tblGrade"));
        text = texts::DatabaseOpen.arg(students.size())
                   .arg(bankSize(*db, ImportKind::Judge))
                   .arg(bankSize(*db, ImportKind::Select))
                   .arg(grades.isOpen() ? grades.value(QStringLiteral("n")).toInt() : -1);
        // Each extra block is appended only when non-empty, so the text gets no blank lines.
        if (const QString sittings = exam::openSittingsText(*db); !sittings.isEmpty())
            text += QLatin1Char('\n') + sittings;
        if (const QString reports = exam::journalReportsText(*db); !reports.isEmpty())
            text += QLatin1Char('\n') + reports;
        if (const QString settings = exam::examRoleSettingsWarning(*db); !settings.isEmpty())
            text += QLatin1Char('\n') + settings;
    }
    // These journal lines are added whether or not the database opened, because they come from the
    // context and the journal file rather than from the connection.
    if (context_->delivered() > 0)
        text += QLatin1Char('\n') + texts::DeliveredFromJournal.arg(context_->delivered());
    const exam::JournalOverview journal = exam::journalOverview(context_->location().journalName());
    if (!journal.pending.isEmpty())
        text += QLatin1Char('\n') + texts::PendingInJournal.arg(journal.pending.size());
    // What the journal holds that the program did not write, or no exam could give.
    for (const QString &line : suspiciousLines(journal))
        text += QLatin1Char('\n') + line;
    for (const QString &problem : journal.problems)
        text += QLatin1Char('\n') + problem;
    return text;
}

// The password hash is read from the open connection, so with no open database, or no usable
// stored hash, nothing is created and the refusal message is returned.
Outcome DatabaseTab::createDatabase(bool demo)
{
    // The new database keeps the teacher password the teacher signed in with.
    const std::optional<QString> hash =
        context_->db() ? storedTeacherPasswordHash(*context_->db()) : std::optional<QString>();
    if (!hash || !isUsableHash(*hash)) {
        Outcome refused;
        refused.message = texts::NoTeacherPasswordToKeep;
        return refused;
    }
    // The file is renamed aside by initDatabase; the connection to it goes first.
    context_->close();
    const Outcome outcome = initDatabase(context_->databaseFile(), context_->password(),
                                         demo ? context_->demoFiles() : QList<DemoFile>(), true, *hash);
    // reopen runs whatever the outcome, so the context gets a connection back even after a failed
    // creation.
    context_->reopen();
    return outcome;
}

Outcome DatabaseTab::backUp(const QString &filePath)
{
    exam::ExamConnection *db = context_->db();
    if (!db) {
        Outcome outcome;
        outcome.message = texts::NoDatabase;
        return outcome;
    }
    // work lives until the backup returns, and its progress is handed to backupDatabase.
    LongWork work(this, texts::BackingUp);
    return backupDatabase(*db, context_->password(), filePath, work.progress());
}

Outcome DatabaseTab::restore(const QString &backupFile)
{
    exam::ExamConnection *db = context_->db();
    if (!db) {
        Outcome outcome;
        outcome.message = texts::NoDatabase;
        return outcome;
    }
    LongWork work(this, texts::Restoring);
    // The current data goes to the name from backupNameBeside, the same path chooseRestore named
    // when asking for confirmation.
    const Outcome outcome = restoreDatabase(*db, context_->password(), backupFile,
                                            exam::backupNameBeside(context_->databaseFile()), work.progress());
    // Sent whatever the outcome, so the tab and anything else connected to changed re-read the
    // database.
    context_->notifyChanged();
    return outcome;
}

void DatabaseTab::chooseBackup()
{
    // The suggestion is the prefix followed by the local time to the minute (yyyyMMdd-HHmm), so
    // two backups in one minute get the same suggested name.
    const QString suggested =
        QStringLiteral("KORVANE-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmm"));
    const QString path = platform::chooseSaveFile(this, texts::ChooseBackup, suggested, texts::BackupFilters);
    // An empty path means the dialog was cancelled.
    if (!path.isEmpty())
        report(this, backUp(path));
}

void DatabaseTab::chooseRestore()
{
    const QString path = platform::chooseOpenFile(this, texts::ChooseRestore, texts::BackupFilters);
    if (path.isEmpty())
        return;
    if (!confirm(this, texts::ConfirmRestore.arg(path, exam::backupNameBeside(context_->databaseFile()))))
        return;
    report(this, restore(path));
}

} // namespace ostrelin
