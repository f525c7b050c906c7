/*
 * Reads and edits Chrome's JSON bookmark file with Qt's JSON classes. ParseDocument skips a UTF-8
 * byte order mark and requires a top-level object holding a "roots" object; both the reader and
 * the remover start from it. ParseChromeBookmarks walks each root's children depth first through
 * Collect, keeping url nodes that have an id, name and address. RemoveChromeBookmark deletes the
 * first url node with the given id and writes the document back into bytes, keeping the input's
 * line endings and mark.
 */
#include "tools/bookmarks/ChromeBookmarks.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace kvl {
namespace {

const std::string kBom = "\xEF\xBB\xBF";

bool ParseDocument(const std::string& bytes, QJsonObject& root, std::string& error)
{
    // Input shorter than the mark simply compares unequal.
    const bool bom = bytes.compare(0, kBom.size(), kBom) == 0;
    const size_t skip = bom ? kBom.size() : 0;
    QJsonParseError parse{};
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray(bytes.data() + skip, qsizetype(bytes.size() - skip)), &parse);
    if (parse.error != QJsonParseError::NoError) {
        error = "not a bookmark file: " + parse.errorString().toStdString();
        return false;
    }
    if (!doc.isObject() || !doc.object().value("roots").isObject()) {
        error = "not a bookmark file: it has no roots";
        return false;
    }
    root = doc.object();
    return true;
}

std::string Text(const QJsonValue& value)
{
    // Ids are strings in the files Chrome writes; a number is taken as well.
    if (value.isDouble())
        return std::to_string(value.toInteger());
    return value.toString().toStdString();
}

// Qt's parser limits the nesting, so this recursion is bounded.
void Collect(const QJsonObject& node, BookmarkList& list)
{
    // A folder contributes only its children; a url node's children are walked too.
    if (node.value("type").toString() == "url") {
        TBookmarkInfo entry;
        entry.Browser = bkChrome;
        entry.BookmarkId = Text(node.value("id"));
        entry.Name = Text(node.value("name"));
        entry.Url = Text(node.value("url"));
        // A node lacking any of the three values is left out.
        if (!entry.BookmarkId.empty() && !entry.Name.empty() && !entry.Url.empty())
            list.push_back(std::move(entry));
    }
    const QJsonArray children = node.value("children").toArray();
    for (const QJsonValue& child : children)
        if (child.isObject())
            Collect(child.toObject(), list);
}

// Removes the url node id from node's children (at any depth); true when it was there.
bool RemoveNode(QJsonObject& node, const QString& id)
{
    if (!node.value("children").isArray())
        return false;
    // Qt's JSON arrays and objects are values, so an edited copy must be stored back at every
    // level: children into node here, folder into roots and roots into root by the caller.
    QJsonArray children = node.value("children").toArray();
    for (qsizetype i = 0; i < children.size(); ++i) {
        if (!children[i].isObject())
            continue;
        QJsonObject child = children[i].toObject();
        if (child.value("type").toString() == "url" && QString::fromStdString(Text(child.value("id"))) == id) {
            children.removeAt(i);
            node.insert("children", children);
            return true;
        }
        // Folders are searched recursively; the child copy replaces the old one only when it
        // changed.
        if (RemoveNode(child, id)) {
            children.replace(i, child);
            node.insert("children", children);
            return true;
        }
    }
    return false;
}

} // namespace

bool ParseChromeBookmarks(const std::string& bytes, BookmarkList& list, std::string& error)
{
    QJsonObject root;
    if (!ParseDocument(bytes, root, error))
        return false;
    const QJsonObject roots = root.value("roots").toObject();
    // Chrome's own order of the roots first, then any others.
    QStringList order{"bookmark_bar", "other", "synced"};
    // Roots other than the three named ones follow in keys() order.
    for (const QString& key : roots.keys())
        if (!order.contains(key))
            order.append(key);
    // The roots are folders; only the nodes in them are bookmarks.
    for (const QString& key : order)
        for (const QJsonValue& child : roots.value(key).toObject().value("children").toArray())
            if (child.isObject())
                Collect(child.toObject(), list);
    return true;
}

StoreOutcome RemoveChromeBookmark(std::string& bytes, const std::string& id, std::string& error)
{
    QJsonObject root;
    if (!ParseDocument(bytes, root, error))
        return StoreOutcome::Failed;
    QJsonObject roots = root.value("roots").toObject();
    const QString wanted = QString::fromStdString(id);
    bool removed = false;
    // The roots are searched in keys() order, and the search stops at the first removal.
    for (const QString& key : roots.keys()) {
        if (!roots.value(key).isObject())
            continue;
        QJsonObject folder = roots.value(key).toObject();
        if (RemoveNode(folder, wanted)) {
            roots.insert(key, folder);
            removed = true;
            break;
        }
    }
    if (!removed)
        return StoreOutcome::NotFound;
    root.insert("roots", roots);
    // The checksum covers every node; Chrome reads a file without one.
    root.remove("checksum");
    // The indented output uses "\n"; when the input had "\r\n", every newline is converted to
    // match.
    QByteArray json = QJsonDocument(root).toJson(QJsonDocument::Indented);
    if (bytes.find("\r\n") != std::string::npos)
        json.replace("\n", "\r\n");
    const bool bom = bytes.compare(0, kBom.size(), kBom) == 0;
    // The byte order mark is put back only when the input had one.
    bytes = (bom ? kBom : std::string()) + json.toStdString();
    return StoreOutcome::Done;
}

} // namespace kvl
