#pragma once
// Who bills: the business named on statements and receipts, as the settings
// give it (sender/name, sender/phone, sender/address, sender/account).
#include <QString>

namespace quenth {

class Settings;

struct Sender {
    QString name, phone, address;
    QString account;  // where to pay: a bank account or payment code text, as written

    bool IsEmpty() const { return name.isEmpty() && phone.isEmpty() && address.isEmpty() && account.isEmpty(); }
};

// The sender of the settings, each text trimmed; empty fields where none is set.
Sender SenderFromSettings(const Settings& settings);
// The sender a paper made now prints: the one in force for this run (a
// change in the settings dialog takes effect at once), else that of the
// settings a window was given.
Sender SenderInForce(const Settings& windowSettings);

}  // namespace quenth
