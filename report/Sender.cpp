/*
 * Reads the sender's four texts, trimmed, so that one of blanks alone counts as unset.
 */
#include "report/Sender.h"

#include "core/Settings.h"
#include "core/SettingsTable.h"

namespace quenth {

Sender SenderFromSettings(const Settings& settings) {
    return Sender{
        .name = setting::kSenderName.Value(settings).trimmed(),
        .phone = setting::kSenderPhone.Value(settings).trimmed(),
        .address = setting::kSenderAddress.Value(settings).trimmed(),
        .account = setting::kSenderAccount.Value(settings).trimmed(),
    };
}

Sender SenderInForce(const Settings& windowSettings) {
    const Sender current = SenderFromSettings(CurrentSettings());
    // The two senders are not merged: a single field set in the current settings hides all of the
    // window's.
    return current.IsEmpty() ? SenderFromSettings(windowSettings) : current;
}

}  // namespace quenth
