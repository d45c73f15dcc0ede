/*
 * Creates attributes through the object model and packs pairs of class and value into an
 * AttributeBossList, so that a test can spell out a style's attributes in one expression.
 */
#pragma once
// Real-valued attribute objects and lists of them, for tests.

#include <initializer_list>
#include <utility>

#include "host/attributes.h"
#include "host/object_model.h"

inline InterfacePtr<IPMUnknown> RealAttribute(ClassID cls, double value) {
    InterfacePtr<ITextAttrRealNumber> attribute(
        static_cast<ITextAttrRealNumber*>(CreateObject(cls, PMIID{ITextAttrRealNumber::kDefaultIID})));
    attribute->Set(value);
    // Asks the same object for its identity interface, which takes a second reference and keeps
    // the object alive when the local one goes.
    return InterfacePtr<IPMUnknown>(attribute.get(), PMIID{IAttributeIdentity::kDefaultIID});
}

inline AttributeBossList ListOf(std::initializer_list<std::pair<ClassID, double>> values) {
    AttributeBossList list;
    for (const auto& [cls, value] : values)
        list.ApplyAttribute(RealAttribute(cls, value).get());
    return list;
}
