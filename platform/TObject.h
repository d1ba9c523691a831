#pragma once
// The root of the object model. The library tests class membership by class
// name (an object "is" a class when its own class or an ancestor bears that
// name), so every class of the model records its name and its parent.

#include <string_view>

struct TClassInfo {
    const char* Name;
    const TClassInfo* Parent;  // null for TObject

    // Whether this class or one of its ancestors is called `name`.
    bool InheritsFrom(std::string_view name) const;
};

// Put BRL_CLASS(Self, Parent) first in the body of every class of the model.
// It leaves the access at `public:`.
#define BRL_CLASS(Self, ParentClass)                                         \
public:                                                                      \
    static const TClassInfo* StaticClassInfo() {                             \
        static const TClassInfo info{#Self, ParentClass::StaticClassInfo()}; \
        return &info;                                                        \
    }                                                                        \
    const TClassInfo* ClassInfo() const override { return StaticClassInfo(); }

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = default;
    TObject& operator=(const TObject&) = default;
    virtual ~TObject() = default;

    static const TClassInfo* StaticClassInfo();
    virtual const TClassInfo* ClassInfo() const;

    const char* ClassName() const { return ClassInfo()->Name; }
    bool ClassNameIs(std::string_view name) const { return name == ClassInfo()->Name; }
    // Own class counts.
    bool InheritsFrom(std::string_view name) const { return ClassInfo()->InheritsFrom(name); }
    const char* ClassParentName() const;  // empty text for TObject
};
