// .xlsx workbooks: a zip of XML parts (libzip, pugixml). Every part is
// unpacked with a bound on its size and on the workbook's total, so a zip
// bomb ends in an error; rows, columns and shared strings are bounded too.
#include "tools/excel/CellText.h"
#include "tools/excel/TableReader.h"

#include <pugixml.hpp>
#include <zip.h>

#include <cstdlib>
#include <cstring>

namespace kvl {

namespace {

// Element and attribute names without their namespace prefix.
const char* Local(const char* name)
{
    // Uses the last colon, so "x:sheet" and "sheet" both give "sheet"; a name with no colon comes
    // back whole.
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}
// Compares local names only, so elements match whatever prefix the part binds to its namespace.
bool Is(const pugi::xml_node& node, const char* local) { return std::strcmp(Local(node.name()), local) == 0; }
pugi::xml_node Child(const pugi::xml_node& node, const char* local)
{
    // Returns the first matching child. When none matches, the null node it returns makes later
    // Child, text() and attribute() calls give empty values instead of failing.
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (Is(c, local))
            return c;
    return {};
}

// The text of a string item: its <t>, or the <t> of each rich text run
// (phonetic runs left out).
std::string StringItemText(const pugi::xml_node& item)
{
    std::string text;
    // Texts are joined in document order: runs "ab" and "cd" give "abcd". Children other than <t>
    // and <r> add nothing.
    for (pugi::xml_node c = item.first_child(); c; c = c.next_sibling()) {
        if (Is(c, "t"))
            text += c.text().get();
        else if (Is(c, "r"))
            text += Child(c, "t").text().get();
    }
    return text;
}

// "B12" -> column 2 (1-based); 0 when the reference names no column.
int ColumnOfReference(const char* ref)
{
    int column = 0;
    // Only upper-case letters count, so the loop stops at the first digit: "AB7" gives 1, then 1 *
    // 26 + 2 = 28. A reference that starts with a digit or a lower-case letter gives 0.
    for (; *ref >= 'A' && *ref <= 'Z'; ++ref) {
        column = column * 26 + (*ref - 'A' + 1);
        // Stopping once past the limit keeps a long run of letters from overflowing the int; the
        // caller sees kMaxColumns + 1 and ends the row.
        if (column > ReadLimits::kMaxColumns)
            return ReadLimits::kMaxColumns + 1;
    }
    return column;
}

// Open is called once, then TableNames and any number of ReadTable calls. The zip stays open for
// the reader's whole life, because a sheet's part is unpacked only when that sheet is read.
class XlsxReader : public ITableReader {
public:
    ~XlsxReader() override
    {
        // zip_discard closes the archive without writing anything back.
        if (zip_)
            zip_discard(zip_);
    }

    bool Open(std::string bytes, std::string& error)
    {
        // Kept in a member because the zip source reads straight from this buffer (freep 0), so
        // the bytes must outlive zip_.
        bytes_ = std::move(bytes);
        zip_error_t ze;
        zip_error_init(&ze);
        zip_source_t* source = zip_source_buffer_create(bytes_.data(), bytes_.size(), 0, &ze);
        // On success the archive takes over the source, so the source is freed below only when
        // opening failed.
        if (source)
            zip_ = zip_open_from_source(source, ZIP_RDONLY, &ze);
        if (!zip_) {
            error = std::string("not a workbook: ") + zip_error_strerror(&ze);
            if (source)
                zip_source_free(source);
            zip_error_fini(&ze);
            return false;
        }
        zip_error_fini(&ze);
        // Shared strings and styles are read once here, because every sheet's cells refer to them
        // by index. The first step that fails leaves its message in error.
        if (!ReadWorkbook(error) || !ReadSharedStrings(error) || !ReadStyles(error))
            return false;
        // Records how much Open itself unpacked; each sheet read starts from this amount.
        opened_ = unpacked_;
        return true;
    }

    std::vector<std::string> TableNames() const override
    {
        std::vector<std::string> names;
        // Each sheet is offered under its name plus "$", so "Data" becomes "Data$"; ReadTable
        // expects names in that same form.
        for (const Sheet& s : sheets_)
            names.push_back(s.name + "$");
        return names;
    }

    bool ReadTable(const std::string& table, const RowSink& sink, std::string& error) override
    {
        // When two sheets share a name, only the first can be read.
        for (const Sheet& s : sheets_)
            if (s.name + "$" == table) {
                unpacked_ = opened_; // each reading of a sheet has the same allowance
                return ReadSheet(s.part, sink, error);
            }
        error = "no such table: " + table;
        return false;
    }

private:
    struct Sheet {
        std::string name, part;
    };

    // A part's bytes; false when it is missing (and required), damaged or too large.
    bool Part(const std::string& name, std::string& data, std::string& error, bool required = true)
    {
        // Part names are matched without regard to case.
        zip_int64_t index = zip_name_locate(zip_, name.c_str(), ZIP_FL_NOCASE);
        data.clear();
        if (index < 0) {
            if (required)
                error = "missing part " + name;
            return !required;
        }
        // The size a part declares is checked first; the bound below holds
        // for a part whose header lies.
        zip_stat_t st;
        zip_stat_init(&st);
        // When the stat fails or reports no size, nothing is refused here, and the running count
        // in the loop is the only bound.
        if (zip_stat_index(zip_, zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
            (st.size > zip_uint64_t(ReadLimits::kMaxMemberBytes) ||
             unpacked_ + int64_t(st.size) > ReadLimits::kMaxUnpackedBytes)) {
            error = "part " + name + " unpacks too large";
            return false;
        }
        zip_file_t* file = zip_fopen_index(zip_, zip_uint64_t(index), 0);
        if (!file) {
            error = "cannot unpack " + name + ": " + zip_strerror(zip_);
            return false;
        }
        // Unpacks in 64 KiB steps, so at most one step past a bound is read before the part is
        // refused.
        char buffer[65536];
        bool ok = true;
        for (;;) {
            zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
            if (n < 0) {
                error = "damaged part " + name;
                ok = false;
                break;
            }
            if (n == 0)
                break;
            // Counted before the check, so even a refused chunk adds to unpacked_. The total
            // covers every part unpacked since Open, or since the last ReadTable reset.
            unpacked_ += n;
            if (int64_t(data.size()) + n > ReadLimits::kMaxMemberBytes || unpacked_ > ReadLimits::kMaxUnpackedBytes) {
                error = "part " + name + " unpacks too large";
                ok = false;
                break;
            }
            data.append(buffer, size_t(n));
        }
        zip_fclose(file);
        return ok;
    }

    // A missing optional part, or an empty one, leaves doc empty and still succeeds. The
    // document_element() of such a doc is a null node, so the callers' loops find nothing.
    bool Parse(const std::string& name, pugi::xml_document& doc, std::string& error, bool required = true)
    {
        std::string data;
        if (!Part(name, data, error, required))
            return false;
        if (data.empty())
            return true;
        pugi::xml_parse_result parsed = doc.load_buffer(data.data(), data.size());
        if (!parsed) {
            error = name + ": " + parsed.description();
            return false;
        }
        return true;
    }

    bool ReadWorkbook(std::string& error)
    {
        pugi::xml_document book, rels;
        if (!Parse("xl/workbook.xml", book, error) || !Parse("xl/_rels/workbook.xml.rels", rels, error))
            return false;
        pugi::xml_node root = book.document_element();
        if (!Is(root, "workbook")) {
            error = "not a workbook";
            return false;
        }
        // Only "1" or "true" switch to the 1904 date system; a missing workbookPr or attribute
        // leaves the 1900 one.
        const char* date1904 = Child(root, "workbookPr").attribute("date1904").value();
        date1904_ = std::strcmp(date1904, "1") == 0 || std::strcmp(date1904, "true") == 0;
        pugi::xml_node relRoot = rels.document_element();
        for (pugi::xml_node sheet = Child(root, "sheets").first_child(); sheet; sheet = sheet.next_sibling()) {
            if (!Is(sheet, "sheet"))
                continue;
            std::string id;
            // Takes the prefixed relationship id, such as "r:id". A plain "id" attribute is
            // skipped, and when there are several prefixed ones the last wins.
            for (pugi::xml_attribute a = sheet.first_attribute(); a; a = a.next_attribute())
                if (std::strcmp(a.name(), "id") != 0 && std::strcmp(Local(a.name()), "id") == 0)
                    id = a.value();
            // A sheet whose id matches no Relationship is left out of sheets_.
            for (pugi::xml_node rel = relRoot.first_child(); rel; rel = rel.next_sibling()) {
                if (!Is(rel, "Relationship") || id != rel.attribute("Id").value())
                    continue;
                std::string type = rel.attribute("Type").value();
                // Keeps the sheet only if Type ends in "/worksheet". Either way, the break ends
                // the search at the first Relationship whose Id matches.
                if (type.size() < 10 || type.compare(type.size() - 10, 10, "/worksheet") != 0)
                    break; // chart sheets and the like hold no rows
                std::string target = rel.attribute("Target").value();
                // A Target that starts with "/" is read from the package root, so
                // "/xl/worksheets/s2.xml" becomes "xl/worksheets/s2.xml". Any other Target is
                // taken relative to xl/, so "worksheets/sheet1.xml" becomes
                // "xl/worksheets/sheet1.xml".
                target = target.rfind('/', 0) == 0 ? target.substr(1) : "xl/" + target;
                sheets_.push_back({sheet.attribute("name").value(), target});
                break;
            }
        }
        return true;
    }

    bool ReadSharedStrings(std::string& error)
    {
        pugi::xml_document doc;
        if (!Parse("xl/sharedStrings.xml", doc, error, false))
            return false;
        // Entry n of strings_ is the n-th <si>. Other elements take no index, which keeps each
        // cell's "s" value pointing at the right text.
        for (pugi::xml_node si = doc.document_element().first_child(); si; si = si.next_sibling()) {
            if (!Is(si, "si"))
                continue;
            // Checked before each push, so at most kMaxSharedStrings entries are kept, and one
            // more makes the whole Open fail.
            if (int64_t(strings_.size()) >= ReadLimits::kMaxSharedStrings) {
                error = "too many shared strings";
                return false;
            }
            strings_.push_back(StringItemText(si));
        }
        return true;
    }

    bool ReadStyles(std::string& error)
    {
        pugi::xml_document doc;
        if (!Parse("xl/styles.xml", doc, error, false))
            return false;
        pugi::xml_node root = doc.document_element();
        std::vector<std::pair<int, std::string>> formats;
        // Collects the custom formats by id; a numFmt without a numFmtId is kept with id -1.
        for (pugi::xml_node f = Child(root, "numFmts").first_child(); f; f = f.next_sibling())
            if (Is(f, "numFmt"))
                formats.emplace_back(f.attribute("numFmtId").as_int(-1), f.attribute("formatCode").value());
        // Entry n of xfIsDate_ belongs to the n-th <xf> of cellXfs, which is the index a cell's
        // "s" attribute gives.
        for (pugi::xml_node xf = Child(root, "cellXfs").first_child(); xf; xf = xf.next_sibling()) {
            if (!Is(xf, "xf"))
                continue;
            int id = xf.attribute("numFmtId").as_int(0);
            std::string code;
            // There is no break, so when ids repeat the last formatCode wins. An id that names no
            // custom format passes an empty code.
            for (const auto& [fid, fcode] : formats)
                if (fid == id)
                    code = fcode;
            xfIsDate_.push_back(IsDateFormat(id, code));
        }
        return true;
    }

    std::string CellText(const pugi::xml_node& c) const
    {
        // The cell's "t" attribute picks the case: inline string, shared string, boolean, ISO
        // date, other typed text, or else a number.
        const char* type = c.attribute("t").value();
        if (std::strcmp(type, "inlineStr") == 0)
            return StringItemText(Child(c, "is"));
        const char* v = Child(c, "v").text().get();
        if (std::strcmp(type, "s") == 0) {
            char* end = nullptr;
            // With five shared strings, "3" gives strings_[3]. A non-numeric or out-of-range index
            // gives an empty text instead of failing.
            unsigned long long index = std::strtoull(v, &end, 10);
            return end != v && index < strings_.size() ? strings_[size_t(index)] : std::string();
        }
        if (std::strcmp(type, "b") == 0)
            return *v == '\0' ? std::string() : std::strcmp(v, "1") == 0 ? "TRUE" : "FALSE";
        if (std::strcmp(type, "d") == 0)
            return IsoDateText(v);
        // Any non-empty type other than "n" returns its <v> text unchanged.
        if (*type != '\0' && std::strcmp(type, "n") != 0) // "str", "e": as written
            return v;
        if (*v == '\0')
            return {};
        char* end = nullptr;
        double number = std::strtod(v, &end);
        // Text that doesn't start with a number is shown as written.
        if (end == v)
            return v;
        // Style 0 is used when "s" is missing. A style index past the end of cellXfs counts as not
        // a date.
        unsigned long long style = c.attribute("s").as_ullong(0);
        if (style < xfIsDate_.size() && xfIsDate_[size_t(style)])
            return SerialDateText(number, date1904_);
        return GeneralNumberText(number);
    }

    bool ReadSheet(const std::string& part, const RowSink& sink, std::string& error)
    {
        pugi::xml_document doc;
        if (!Parse(part, doc, error))
            return false;
        // A sheet without sheetData gives a null node, and so no rows.
        pugi::xml_node data = Child(doc.document_element(), "sheetData");
        std::vector<std::string> cells;
        // rowNumber is used only for the row limit; rows missing from the part are not passed on
        // as empty rows.
        int64_t rowNumber = 0;
        for (pugi::xml_node row = data.first_child(); row; row = row.next_sibling()) {
            if (!Is(row, "row"))
                continue;
            int64_t r = row.attribute("r").as_llong(0);
            // An "r" above the last row number is taken as given; anything else counts one on. For
            // example r=3, then a row with no r gives 4, then r=2 gives 5.
            rowNumber = r > rowNumber ? r : rowNumber + 1;
            if (rowNumber > ReadLimits::kMaxRows) {
                error = "too many rows";
                return false;
            }
            // cells is reused and cleared for each row, so its contents hold only during the sink
            // call.
            cells.clear();
            int column = 0;
            for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling()) {
                if (!Is(c, "c"))
                    continue;
                int named = ColumnOfReference(c.attribute("r").value());
                // Columns follow the same rule as rows: a cell with a reference goes to the column
                // it names, and one without follows the previous cell.
                column = named > 0 ? named : column + 1;
                // A cell past the column limit ends the row, but the cells before it are still
                // passed on.
                if (column > ReadLimits::kMaxColumns)
                    break;
                std::string text = CellText(c);
                // Empty cells don't grow the row, so a row ends at its last non-empty cell.
                if (text.empty())
                    continue;
                // Gaps are filled with empty strings: texts in B and D give four entries, with the
                // first and third empty.
                if (cells.size() < size_t(column))
                    cells.resize(size_t(column));
                cells[size_t(column) - 1] = std::move(text);
            }
            // A false from the sink stops reading but still counts as success.
            if (!sink(cells))
                return true;
        }
        return true;
    }

    std::string bytes_; // the zip reads from these
    zip_t* zip_ = nullptr;
    // Bytes unpacked so far, which Part checks against kMaxUnpackedBytes.
    int64_t unpacked_ = 0;
    int64_t opened_ = 0; // unpacked by Open
    bool date1904_ = false;
    std::vector<Sheet> sheets_;
    std::vector<std::string> strings_;
    std::vector<bool> xfIsDate_;
};

} // namespace

// On failure the reader is dropped and error holds the reason.
std::unique_ptr<ITableReader> OpenXlsxBytes(std::string bytes, std::string& error)
{
    auto reader = std::make_unique<XlsxReader>();
    if (!reader->Open(std::move(bytes), error))
        return nullptr;
    return reader;
}

std::unique_ptr<ITableReader> OpenXlsxFile(const std::string& path, std::string& error)
{
    std::string bytes;
    // The whole file is read into memory, then opened from those bytes.
    if (!ReadWholeFile(path, bytes, error))
        return nullptr;
    return OpenXlsxBytes(std::move(bytes), error);
}

} // namespace kvl
