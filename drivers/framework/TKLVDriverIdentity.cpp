/*
 * Answers the host's questions about a driver by searching its tables. A matching row's
 * translatable text is looked up in the driver's language section and copied into the host's
 * buffer. Nothing is kept between calls, so the answers depend only on the tables and the language
 * object passed in.
 */
#include "drivers/framework/TKLVDriverIdentity.h"

#include <cstring>

void KLVAnswerProperty(std::span<const TKLVProperty> properties, const char* section, TMLgExtTools* lgTools, char* out,
                       int code) {
    for (const TKLVProperty& property : properties) {
        // With duplicate codes the first row wins.
        if (property.Code != code) continue;
        KLVCopyResult(out, KLVTranslate(property.Text, section, lgTools));
        return;
    }
    KLVCopyResult(out, "");
}

int KLVAnswerParameter(const TKLVDriverIdentity& identity, TMLgExtTools* lgTools, int group, int index, char* name,
                       char* description, char* defaultValue, char* minimum, char* maximum, int* flag) {
    // The index is checked before it is used as a subscript: with 3 parameters, 0 to 2 pass.
    if (group != KLV_PARAM_GROUP || index < 0 || index >= static_cast<int>(identity.Parameters.size())) return 0;
    const TKLVParameter& parameter = identity.Parameters[index];
    KLVCopyResult(name, parameter.Name);
    KLVCopyResult(description, KLVTranslate(parameter.Description, identity.Section, lgTools));
    KLVCopyResult(defaultValue, parameter.Default);
    // A number without limits leaves the host's buffers as they were.
    if (parameter.Kind == KLV_PARAM_NUMBER && parameter.Minimum) KLVCopyResult(minimum, parameter.Minimum);
    if (parameter.Kind == KLV_PARAM_NUMBER && parameter.Maximum) KLVCopyResult(maximum, parameter.Maximum);
    if (flag) *flag = 0;
    // The kind doubles as the "found" answer, so a row of kind 0 would look like an unknown
    // setting.
    return parameter.Kind;
}

int KLVAnswerListText(const TKLVDriverIdentity& identity, TMLgExtTools* lgTools, const char* setting, int index,
                      char* out) {
    if (!setting) return 0;
    for (const TKLVListText& item : identity.ListTexts) {
        const bool same = identity.SameSetting ? identity.SameSetting(setting, item.Setting)
                                               : std::strcmp(setting, item.Setting) == 0;
        // One setting can have several rows, so a matching name with another index keeps
        // searching.
        if (!same || item.Index != index) continue;
        KLVCopyResult(out, KLVTranslate(item.Text, identity.Section, lgTools));
        return 1;
    }
    return 0;
}
