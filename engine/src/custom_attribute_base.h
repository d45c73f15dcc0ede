#pragma once
// What the core's custom text attributes share: their value as bytes, the report that makes
// them character attributes of their value interface and describes their value, the identity
// through which the host compares, copies and merges them, and their tagged-text form.

#include <array>
#include <cstring>
#include <string>

#include "attribute_value_text.h"
#include "host/attribute_tags.h"
#include "host/attributes.h"
#include "host/boss.h"
#include "host/object_model.h"
#include "host/pm_string.h"

// Appends fields to a value's bytes and takes them back in the same order.
class AttributeValueBytes {
public:
    AttributeValueBytes() = default;
    explicit AttributeValueBytes(std::string bytes) : fBytes(std::move(bytes)) {}

    template <class T>
    void Put(const T& field) {
        fBytes.append(reinterpret_cast<const char*>(&field), sizeof field);
    }
    void PutText(const WideString& text) {
        Put(text.Length());
        fBytes.append(reinterpret_cast<const char*>(text.GrabUTF16Buffer()),
                      static_cast<std::size_t>(text.Length()) * sizeof(UTF16TextChar));
    }
    // False (the field left as it was) when the bytes end first.
    template <class T>
    bool Take(T* field) {
        if (fAt + sizeof *field > fBytes.size())
            return false;
        std::memcpy(field, fBytes.data() + fAt, sizeof *field);
        fAt += sizeof *field;
        return true;
    }
    bool TakeText(WideString* text) {
        int32 length = 0;
        if (!Take(&length) || length < 0 ||
            fAt + static_cast<std::size_t>(length) * sizeof(UTF16TextChar) > fBytes.size())
            return false;
        std::u16string units(static_cast<std::size_t>(length), u'\0');
        std::memcpy(units.data(), fBytes.data() + fAt, units.size() * sizeof(UTF16TextChar));
        fAt += units.size() * sizeof(UTF16TextChar);
        *text = WideString(units);
        return true;
    }
    const std::string& Bytes() const { return fBytes; }

private:
    std::string fBytes;
    std::size_t fAt = 0;
};

// A character attribute whose value implementation `Data` answers `Data::Interface` and says
// in words what its value is (`Data::AppendDescription`).
template <class Data>
class CustomAttrReport final : public CPMUnknown<IAttrReport> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 IsParagraphAttribute() const override { return kFalse; }
    PMIID GetValueIID() const override { return PMIID{Data::Interface::kDefaultIID}; }
    // A value that draws over its runs says which adornments (`Data::RequestAdornments`).
    void RequestAdornments(TextAdornmentRequests* requests) const override {
        if constexpr (requires(const Data& data) { data.RequestAdornments(requests); }) {
            InterfacePtr<typename Data::Interface> value(this, UseDefaultIID());
            if (value && requests)
                static_cast<const Data*>(value.get())->RequestAdornments(requests);
        }
    }
    void AppendDescription(PMString* description) const override {
        if (!description)
            return;
        InterfacePtr<typename Data::Interface> value(this, UseDefaultIID());
        if (value)
            static_cast<const Data*>(value.get())->AppendDescription(description);
        description->SetTranslatable(kFalse);
    }
};

// The tagged-text form of an attribute whose value implementation `Data` answers
// `Data::Interface`, is named `Data::kLongTag` and `Data::kShortTag`, writes its value text
// (`Data::AppendValueText`) and reads one (`Data::ReadValueText`, answering a ReadStatus).
template <class Data>
class CustomAttrImportExport final : public CPMUnknown<IAttrImportExport> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetLongTagName() const override { return Untranslatable(Data::kLongTag); }
    PMString GetShortTagName() const override { return Untranslatable(Data::kShortTag); }
    PMString GetValueText(IDataBase*) const override { return Untranslatable(ValueText(false)); }
    int32 ReadValueText(const PMString& text, IDataBase*) override {
        InterfacePtr<typename Data::Interface> value(this, UseDefaultIID());
        return Data::ReadValueText(text.View(), static_cast<Data*>(value.get()));
    }
    PMIID GetValueIID() const override { return PMIID{Data::Interface::kDefaultIID}; }
    ClassID GetAttributeClass() const override { return Data::kAttributeClass; }
    void WriteValue(IPMStream* stream, int32 format, IDataBase*) const override {
        WriteValueTextTo(stream, format, ValueText(true));
    }

private:
    std::u16string ValueText(bool punctuation) const {
        std::u16string text;
        InterfacePtr<typename Data::Interface> value(this, UseDefaultIID());
        if (value)
            static_cast<const Data*>(value.get())->AppendValueText(text, punctuation);
        return text;
    }
    static PMString Untranslatable(std::u16string_view text) {
        PMString string(text.data(), static_cast<int32>(text.size()));
        string.SetTranslatable(kFalse);
        return string;
    }
};

// The identity of an attribute whose value implementation `Data` answers `Data::Interface` and
// gives its value as bytes.
template <class Data>
class CustomAttrIdentity final : public CPMUnknown<IAttributeIdentity> {
public:
    using CPMUnknown::CPMUnknown;
    ClassID GetAttributeClass() const override { return GetBoss()->GetClass(); }
    std::string GetValueBytes() const override {
        InterfacePtr<typename Data::Interface> value(this, UseDefaultIID());
        return value ? static_cast<const Data*>(value.get())->GetValueBytes() : std::string();
    }
    void SetValueBytes(const std::string& bytes) override {
        InterfacePtr<typename Data::Interface> value(this, UseDefaultIID());
        if (value)
            static_cast<Data*>(value.get())->SetValueBytes(bytes);
    }
};

// The four implementations of an attribute whose value implementation is `Data`, for its
// source file's list: the value, its report, its tagged-text form and its identity, under the
// IDs given in that order.
template <class Data>
std::array<ImplementationInfo, 4> CustomAttributeImplementations(ImplementationID value,
                                                                 ImplementationID report,
                                                                 ImplementationID importExport,
                                                                 ImplementationID identity) {
    return {{{value, &host::MakeImplementation<Data>},
             {report, &host::MakeImplementation<CustomAttrReport<Data>>},
             {importExport, &host::MakeImplementation<CustomAttrImportExport<Data>>},
             {identity, &host::MakeImplementation<CustomAttrIdentity<Data>>}}};
}
