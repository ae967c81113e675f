/*
 * Copies four model-specific print settings out of the application's profile into a plain struct,
 * so that the code building an embosser's bytes works without the profile.
 */
#include "editor/print/EmbosserOptions.h"

#include "editor/model/settings/Profile.h"
#include "editor/model/settings/SettingsTables.h"

EmbosserOptions readEmbosserOptions(const SuperProfile& appSettings) {
    EmbosserOptions o;
    o.dogmultiSumijiYokoBaikaku = appSettings.getInt(AppSetting::DogmultiSumijiYokoBaikaku);
    o.dogmultiSumijiTateBaikaku = appSettings.getInt(AppSetting::DogmultiSumijiTateBaikaku);
    o.dogmultiSumijiUe = appSettings.getInt(AppSetting::DogmultiSumijiUe);
    o.basicV4InterPointHaba = appSettings.getInt(AppSetting::BasicV4InterPointHaba);
    return o;
}
