/*
 * Holds the changeable program-wide settings and a constant default set, both created on first
 * use; a scope object saves, replaces and restores the former.
 */
#include "platform/text/FormatSettings.h"

namespace text {

namespace {
FormatSettings& Current() {
    static FormatSettings settings;
    return settings;
}
}  // namespace

const FormatSettings& GetFormatSettings() { return Current(); }

void SetFormatSettings(const FormatSettings& settings) { Current() = settings; }

const FormatSettings& FileFormatSettings() {
    static const FormatSettings settings;
    return settings;
}

FormatSettingsScope::FormatSettingsScope(const FormatSettings& settings) : previous_(Current()) {
    Current() = settings;
}

// Nested scopes must end in reverse order; settings changed meanwhile are lost here.
FormatSettingsScope::~FormatSettingsScope() { Current() = previous_; }

}  // namespace text
