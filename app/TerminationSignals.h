#pragma once
// SIGTERM (shutdown, kill), SIGHUP (logout, the terminal gone) and SIGINT
// (Ctrl+C in a terminal) end the program the way closing its window does:
// every screen runs its close handler, the movie files are deleted and the
// single-instance name is given back. The signal itself only writes a byte to
// a socket pair; the request reaches the program on its user-interface thread.
#include <QObject>

class QSocketNotifier;

namespace app {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; only one object may exist at a time. The default
    // handlers come back when it is destroyed.
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

signals:
    // Once, on the user-interface thread, at the first of these signals.
    void terminationRequested(int signalNumber);

private:
    QSocketNotifier *notifier_ = nullptr;
    bool requested_ = false;
};

} // namespace app
