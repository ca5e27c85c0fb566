#pragma once
// Progress of long work (imports, PDFs, backups) in a QProgressDialog with a
// cancel button. The dialog shows only when the work lasts longer than half a
// second; progress() hands the work a callback that moves the bar and returns
// false once the teacher pressed 取消.
#include "ostrelin/Outcome.h"

#include <QProgressDialog>

namespace ostrelin {

class LongWork {
public:
    LongWork(QWidget *parent, const QString &label);
    Progress progress();
    bool cancelled() const { return dialog_.wasCanceled(); }

private:
    QProgressDialog dialog_;
};

} // namespace ostrelin
