#pragma once

// The program's fixed texts that several suites check, written once here and never taken from
// the program, so that a change to one of them fails a test.

#include <string>
#include <string_view>

// The settings key under HKEY_CURRENT_USER, as the system's registry names it.
inline constexpr std::string_view kSettingsKeyPath = "SOFTWARE\\Orrimet\\Dunvari\\1.0";
inline constexpr std::wstring_view kSettingsKeyPathWide = L"SOFTWARE\\Orrimet\\Dunvari\\1.0";
// Its section line in a registry file, without the line break.
inline const std::string kSettingsSection =
    "[HKEY_CURRENT_USER\\" + std::string(kSettingsKeyPath) + "]";

// The filter chooser's filters when none are stored, in UTF-8.
inline constexpr std::string_view kDefaultFilters =
    "Все файлы (*.*)|*.*|Архивы (*.zip; *.rar; *.arj)|*.zip;*.rar;*.arj";
