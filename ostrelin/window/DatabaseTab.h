#pragma once
// 数据库: where the database is and what it holds, a new demo or empty database,
// backing it up to a file and restoring it from one. Nothing is ever overwritten
// without a copy kept first.
#include "Ostrelin.h"

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace ostrelin {

class ManagerContext;

class DatabaseTab : public QWidget {
    Q_OBJECT
public:
    explicit DatabaseTab(ManagerContext *context, QWidget *parent = nullptr);

    void reload();
    QString stateText() const;

    Outcome createDatabase(bool demo);
    Outcome backUp(const QString &filePath);
    Outcome restore(const QString &backupFile);

    // Where the teacher-password button goes (added by the sign-in's owner).
    QVBoxLayout *actions() const { return actions_; }

private:
    void chooseBackup();
    void chooseRestore();

    ManagerContext *context_;
    QLabel *path_;
    QLabel *state_;
    QVBoxLayout *actions_;
};

} // namespace ostrelin
