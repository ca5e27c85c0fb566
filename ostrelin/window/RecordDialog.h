#pragma once
// The form that adds or edits one student or one question: a field per column of
// the row, the answer chosen from its allowed values, checked and stored by `save`
// when 确定 is pressed. A refusal is shown in the form, which stays open.
#include "ostrelin/Import.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;

namespace ostrelin {

class RecordDialog : public QDialog {
    Q_OBJECT
public:
    using Save = std::function<Outcome(const QStringList &fields)>;
    // `fields` fills the form (a new row's key and subject already set).
    RecordDialog(ImportKind kind, const QString &title, const QStringList &fields, Save save,
                 QWidget *parent = nullptr);

    QStringList fields() const;
    void setField(int column, const QString &text);
    // Presses 确定: stores through `save`; true when it was stored.
    bool submit();
    QString refusal() const;

private:
    ImportKind kind_;
    Save save_;
    QList<QWidget *> editors_;   // one per column; null for the subject, which is fixed
    QStringList fixed_;
    QLabel *refusal_;
};

} // namespace ostrelin
