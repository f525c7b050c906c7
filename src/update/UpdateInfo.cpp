/*
 * Parses the update description into UpdateInfo with QXmlStreamReader, and checks package names
 * that come from the server. The parse resets the result and refuses input over
 * kMaxUpdateInfoBytes or whose root is not updateinformation. It fills known child elements from
 * their trimmed text and skips unknown ones. If the XML proves malformed anywhere, it clears
 * everything again.
 */
#include "update/UpdateInfo.h"

#include "common/AtomicFile.h"

#include <QXmlStreamReader>

namespace kvl {

bool ParseUpdateInfo(std::string_view xml, UpdateInfo& info)
{
    info = UpdateInfo();
    if (xml.size() > size_t(kMaxUpdateInfoBytes))
        return false;
    QXmlStreamReader reader(QByteArray::fromRawData(xml.data(), qsizetype(xml.size())));
    if (!reader.readNextStartElement() || reader.name() != u"updateinformation")
        return false;
    // Maps each element name to its UpdateInfo string; seen makes a repeated element keep its
    // first value.
    struct Field {
        const char16_t* name;
        std::string* value;
        bool seen = false;
    };
    Field fields[] = {{u"softver", &info.softver},   {u"softmd5", &info.softmd5}, {u"softpos", &info.softpos},
                      {u"softfile", &info.softfile}, {u"softsig", &info.softsig}, {u"upver", &info.upver},
                      {u"upmd5", &info.upmd5},       {u"uppos", &info.uppos},     {u"upfile", &info.upfile},
                      {u"upsig", &info.upsig}};
    while (reader.readNextStartElement()) {
        Field* field = nullptr;
        for (Field& f : fields)
            if (reader.name() == f.name)
                field = &f;
        if (!field) {
            reader.skipCurrentElement();
            continue;
        }
        // As the document class reads it: the first element of a name counts.
        QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
        if (!field->seen)
            *field->value = text.trimmed().toStdString();
        field->seen = true;
    }
    // Read to the end so that a document broken after the fields is refused too.
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError()) {
        info = UpdateInfo();
        return false;
    }
    return true;
}

bool LoadUpdateInfo(const std::string& path, UpdateInfo& info)
{
    std::string bytes;
    // An unreadable file clears info just as a failed parse does.
    if (!ReadWholeFile(path, bytes)) {
        info = UpdateInfo();
        return false;
    }
    return ParseUpdateInfo(bytes, info);
}

bool IsSafePackageName(const std::string& name)
{
    // Rejects empty names, a leading dot and any "..", so "a..b" is refused as well as "../x";
    // bytes of 0x80 and above pass.
    if (name.empty() || name[0] == '.' || name.find("..") != std::string::npos)
        return false;
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f)
            return false;
    return true;
}

} // namespace kvl
