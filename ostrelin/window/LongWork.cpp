#include "LongWork.h"

#include "ManagerTexts.h"

namespace ostrelin {

LongWork::LongWork(QWidget *parent, const QString &label) : dialog_(parent)
{
    dialog_.setWindowTitle(texts::WindowTitle);
    dialog_.setLabelText(label);
    dialog_.setCancelButtonText(texts::Cancel);
    dialog_.setWindowModality(Qt::WindowModal);
    dialog_.setMinimumDuration(500);
    dialog_.setAutoClose(true);
    dialog_.setValue(0);
}

Progress LongWork::progress()
{
    return [this](int done, int total) {
        if (dialog_.maximum() != total)
            dialog_.setMaximum(std::max(total, 1));
        // The bar moves in steps of about a percent: setting it on every row of a
        // large import would cost more than the rows themselves.
        const int step = std::max(total / 100, 1);
        if (done % step == 0 || done + 1 >= total)
            dialog_.setValue(done);
        return !dialog_.wasCanceled();
    };
}

} // namespace ostrelin
