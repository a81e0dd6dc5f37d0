#include "settingsstore.h"

#include "hexnumber.h"
#include "preferences.h"
#include "registry.h"

namespace dunvari {

namespace {

// Closes a second handle on every way out of a read, exceptions included.
class KeyGuard
{
public:
    KeyGuard(Registry &registry, RegistryKey key) : m_registry(registry), m_key(key) {}
    ~KeyGuard() { m_registry.CloseKey(m_key); }
    KeyGuard(const KeyGuard &) = delete;
    KeyGuard &operator=(const KeyGuard &) = delete;

private:
    Registry &m_registry;
    RegistryKey m_key;
};

std::string Message(std::string_view format, std::string_view name)
{
    std::string text(format);
    text.replace(text.find("%s"), 2, name);
    return text;
}

std::string_view UpToNul(std::string_view text)
{
    return text.substr(0, text.find('\0'));
}

} // namespace

struct SettingsStore::Private
{
    std::unique_ptr<Registry> registry;
    std::optional<RegistryKey> key;

    // The text of value name, up to its first NUL, in the registry's own bytes; none when the
    // value is absent or the key cannot be read.
    std::optional<RegistryValue> ReadText(std::string_view name);
};

std::optional<RegistryValue> SettingsStore::Private::ReadText(std::string_view name)
{
    // Without the settings key every read yields its default: the top of the user's tree holds
    // unrelated values that may share our names.
    if (!registry || !key)
        return std::nullopt;
    const auto handle = registry->OpenKey(*key);
    if (!handle)
        return std::nullopt;
    KeyGuard guard(*registry, *handle);

    // Two queries on purpose, whether the value exists and then its size: a value removed
    // between them reads as empty text, not as its default.
    if (!registry->QueryValue(*handle, name))
        return std::nullopt;
    const auto info = registry->QueryValue(*handle, name);
    if (!info || info->size == 0)
        return RegistryValue{kRegSz, ""};
    auto value = registry->ReadValue(*handle, name, info->size);
    if (!value)
        throw RegistryError(Message("Failed to get data for '%s'", name));
    if (value->type != kRegSz && value->type != kRegExpandSz)
        throw RegistryError(Message("Invalid data type for '%s'", name));
    return value;
}

SettingsStore::SettingsStore(std::string_view keyPath) : SettingsStore(UserRegistry(), keyPath) {}

SettingsStore::SettingsStore(std::unique_ptr<Registry> registry, std::string_view keyPath)
    : d(std::make_unique<Private>())
{
    d->registry = std::move(registry);
    if (keyPath.starts_with('\\'))
        keyPath.remove_prefix(1);
    if (d->registry)
        d->key = d->registry->CreateKey(keyPath);
}

SettingsStore::~SettingsStore()
{
    if (d->registry && d->key)
        d->registry->CloseKey(*d->key);
}

std::string SettingsStore::ReadString(std::string_view name, std::string_view defaultText)
{
    return std::string(ReadSharedString(name, defaultText).text);
}

SharedText SettingsStore::ReadSharedString(std::string_view name, std::string_view defaultText)
{
    auto value = d->ReadText(name);
    SharedText shared{value ? std::move(value->data) : RegistryData(std::string(defaultText)), {}};
    // The bytes live in a shared string, which stays where it is as the data is handed on.
    shared.text = UpToNul(shared.data);
    return shared;
}

std::int32_t SettingsStore::ReadInteger(std::string_view name, std::int32_t defaultValue)
{
    const auto text = d->ReadText(name);
    if (!text)
        return defaultValue;
    return ParseIntegerText(text->data).value_or(defaultValue);
}

std::int32_t StoredSpeed(SettingsStore &store)
{
    return store.ReadInteger(kSpeed.name, kSpeed.defaultValue);
}

std::int32_t StoredDivision(SettingsStore &store)
{
    const std::int32_t code = store.ReadInteger(kDivision.name, kDivision.defaultValue);
    for (const SizeUnit &unit : kSizeUnits) {
        if (unit.code == code)
            return unit.bytes;
    }
    return kAutomaticUnit;
}

std::int32_t StoredAccuracy(SettingsStore &store)
{
    const std::int32_t accuracy = store.ReadInteger(kAccuracy.name, kAccuracy.defaultValue);
    return accuracy >= 0 && accuracy <= kMostAccuracy ? accuracy : kAccuracy.defaultValue;
}

// std::from_chars knows neither the "$"/"x" prefixes nor the two's complement reading of
// hexadecimal values, and it accepts no "+".
std::optional<std::int32_t> ParseIntegerText(std::string_view text)
{
    // A byte that no number text holds ends the reading there, so that a long text costs no
    // search for its NUL.
    const std::size_t end = text.find_first_not_of(" +-$xX0123456789abcdefABCDEF");
    if (end != std::string_view::npos && text[end] != '\0')
        return std::nullopt;
    text = text.substr(0, end);
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;

    std::size_t prefix = 0;
    if (text.front() == '$' || text.front() == 'x' || text.front() == 'X')
        prefix = 1;
    else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        prefix = 2;
    if (prefix > 0) {
        const auto value = ParseHexNumber(text.substr(prefix));
        if (!value)
            return std::nullopt;
        return static_cast<std::int32_t>(*value);
    }

    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > limit)
            return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

} // namespace dunvari
