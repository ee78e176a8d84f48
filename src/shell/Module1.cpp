// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Module1.h"

#include "colouring/ColourTable.h"
#include "services/QtShellServices.h"
#include "shell/frmMain.h"

namespace Module1 {

// Creates the main frame, loads it and shows it. MainWindow is set only after a good load and goes
// back to null when the frame, which deletes itself on closing, is destroyed.
bool Main() { return Main(qtShellServices, colourTablePath()); }

bool Main(const ShellServicesFactory &makeServices, const QString &colourTablePath)
{
    auto *frame = new frmMain(makeServices);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    if (!frame->Form_Load(colourTablePath)) {
        // A frame that was never shown gets no close to delete it, so it is deleted here.
        delete frame;
        return false;
    }
    MainWindow = frame;
    QObject::connect(frame, &QObject::destroyed, [] { MainWindow = nullptr; });
    frame->show();
    return true;
}

} // namespace Module1
