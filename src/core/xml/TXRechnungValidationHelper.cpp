/*
 * Three ways to the XRechnung version: a path and a stream go through the streaming detector,
 * while an open XmlDocument is walked with FindChild. All three use the shared rules for root
 * kind, element names and answers. The stream overload always starts at byte 0, and its guard puts
 * back the caller's position, state and exception mask however detection ends.
 */
#include "core/xml/TXRechnungValidationHelper.h"

#include "core/Error.h"
#include "core/platform/Files.h"
#include "core/xml/StreamPositionGuard.h"
#include "core/xml/StreamingVersionReader.h"
#include "core/xml/TXRechnungXMLHelper.h"
#include "core/xml/VersionRules.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace belegwart::xml {

using V = TXRechnungVersion;

TXRechnungVersion TXRechnungValidationHelper::GetXRechnungVersion(const std::string& _Filename) {
    // A missing file answers Unknown; one that exists but cannot be opened throws FileError with
    // errno.
    if (!platform::FileExists(_Filename))
        return V::XRechnungVersion_Unknown;
    std::ifstream in(_Filename, std::ios::binary);
    const std::string what = "Datei „" + _Filename + "“";
    if (!in)
        throw FileError(FileAction::Read, _Filename, errno);
    return detail::DetectVersionStreaming(in, _Filename, what);
}

TXRechnungVersion TXRechnungValidationHelper::GetXRechnungVersion(const XmlDocument& _Xml) {
    // A null document answers Unknown, but one that is not open throws.
    if (!_Xml)
        return V::XRechnungVersion_Unknown;
    if (!_Xml.Active())
        throw XmlError(_Xml.SourceName(), 0, "Das XML-Dokument ist nicht geöffnet");
    const XmlNode root = _Xml.DocumentElement();
    if (!root)
        return V::XRechnungVersion_Unknown;

    // Same root classification as the streaming detector.
    switch (rules::ClassifyRoot(root.QualifiedName())) {
    case rules::RootKind::Ubl: {
        XmlNode id;
        if (!TXRechnungXMLHelper::FindChild(root, std::string(rules::kCustomizationId), id))
            return V::XRechnungVersion_Unknown;
        return rules::UblAnswer(id.Text());
    }
    case rules::RootKind::Cii: {
        XmlNode context;
        // The prefixed context is searched first, as the streaming detector prefers it.
        if (!TXRechnungXMLHelper::FindChild(root, std::string(rules::kContextPrefixed), context) &&
            !TXRechnungXMLHelper::FindChild(root, std::string(rules::kContext), context))
            return V::XRechnungVersion_Unknown;
        XmlNode parameter;
        if (!TXRechnungXMLHelper::FindChild(context, std::string(rules::kGuidelineParameter), parameter))
            return V::XRechnungVersion_Unknown;
        XmlNode id;
        if (!TXRechnungXMLHelper::FindChild(parameter, std::string(rules::kGuidelineId), id))
            return V::XRechnungVersion_Unknown;
        return rules::CiiAnswer(id.Text());
    }
    case rules::RootKind::Other:
        break;
    }
    return V::XRechnungVersion_Unknown;
}

TXRechnungVersion TXRechnungValidationHelper::GetXRechnungVersion(std::istream& _Stream) {
    detail::StreamPositionGuard guard(_Stream);
    // A stream that cannot report its position or seek to 0 throws; the guard restores its state
    // either way.
    if (!guard.positioned() || !_Stream.seekg(0))
        throw XmlError("", 0, "Der Datenstrom lässt sich nicht an seinen Anfang setzen");
    // No file name is known here, so XmlError gets an empty one.
    return detail::DetectVersionStreaming(_Stream, "", "Der Datenstrom");
}

} // namespace belegwart::xml
