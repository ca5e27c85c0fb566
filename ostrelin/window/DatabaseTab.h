#pragma once
// 数据库: where the database is and what it holds, a new demo or empty database,
// backing it up to a file and restoring it from one, and the change of the teacher
// password. Nothing is ever overwritten without a copy kept first, and the teacher
// password stays what it is through all of them.
#include "ostrelin/Outcome.h"

#include <QWidget>

class QLabel;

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


private:
    void chooseBackup();
    void chooseRestore();

    ManagerContext *context_;
    QLabel *path_;
    QLabel *state_;
};

} // namespace ostrelin
