#pragma once
// The read-out's wait dialog: the same box as the About item's, shown
// modally while the worker fetches the record store.
#include "gui/shell/AboutDialog.h"

namespace quenth {

class ReadOutWaitDialog : public AboutDialog {
    Q_OBJECT
public:
    using AboutDialog::AboutDialog;
};

}  // namespace quenth
