/*
 * Answers class membership by walking static TClassInfo records from an object's own class through
 * the parents until a name matches or TObject's null parent ends the chain.
 */
#include "platform/TObject.h"

bool TClassInfo::InheritsFrom(std::string_view name) const {
    for (const TClassInfo* c = this; c; c = c->Parent)
        if (name == c->Name) return true;
    return false;
}

const TClassInfo* TObject::StaticClassInfo() {
    static const TClassInfo info{"TObject", nullptr};
    return &info;
}

const TClassInfo* TObject::ClassInfo() const { return StaticClassInfo(); }

const char* TObject::ClassParentName() const {
    const TClassInfo* parent = ClassInfo()->Parent;
    return parent ? parent->Name : "";
}
