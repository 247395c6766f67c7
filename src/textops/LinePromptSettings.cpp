// The remembered prompt values of the line tools in section "Setup" of the settings file.
#include "settings/SettingsStore.h"
#include "textops/LineOperations.h"

#include <map>

namespace tessaron::textops {

namespace {

class SettingsPromptValues final : public PromptValues {
public:
    QString read(const QString& key) override
    {
        auto it = values_.find(key);
        if (it == values_.end())
            it = values_.emplace(key, settings::ReadIniValue(QStringLiteral("Setup"), key)).first;
        return it->second;
    }
    void write(const QString& key, const QString& value) override
    {
        values_[key] = value;
        settings::SaveIniValue(QStringLiteral("Setup"), key, value);
    }

private:
    std::map<QString, QString> values_;
};

}  // namespace

PromptValues& settingsPromptValues()
{
    static SettingsPromptValues store;
    return store;
}

}  // namespace tessaron::textops
