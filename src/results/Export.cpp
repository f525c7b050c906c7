/*
 * Builds an export from the result rows and writes it. ExportTableFromRows copies the session's
 * words and each row's cells into an ExportTable. ExportText drives one format through head, every
 * line and tail while counting groups and members, and WriteExport or RunExport puts the text on
 * disk. The file name helpers pick the format from the extension the user typed and add the
 * extension when it is missing. EscapeMarkup, LongDateText and ThumbnailSize are the shared texts
 * and sizes the formats call.
 */
#include "results/Export.h"

#include "common/AtomicFile.h"
#include "core/Dialogs.h"
#include "platform/FileFacts.h"
#include "platform/TextCase.h"
#include "results/ResultList.h"

#include <QImageReader>
#include <QString>

#include <cmath>
#include <cstdlib>
#include <ctime>

namespace kvl {

namespace {

std::string TwoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

} // namespace

std::string EscapeMarkup(const std::string& raw)
{
    // A name that is not valid UTF-8 would spoil the whole document.
    const QByteArray valid = QString::fromUtf8(raw.data(), qsizetype(raw.size())).toUtf8();
    const std::string_view text(valid.constData(), size_t(valid.size()));
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\'': out += "&#39;"; break;
        case '"': out += "&#34;"; break;
        default:
            // Every byte of a multibyte UTF-8 sequence is 0x80 or above, so this test never splits
            // a character.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
                out += "\xEF\xBF\xBD";
            else
                out += c;
        }
    }
    return out;
}

std::string LongDateText(DateTime value, bool withDay)
{
    // DateTime is divided by 10^9 to get whole seconds for time_t, which is then broken down in
    // local time.
    time_t t = time_t(value / 1000000000LL);
    tm local{};
    localtime_r(&t, &local);
    char month[64] = "", day[64] = "";
    std::strftime(month, sizeof month, "%B", &local);
    std::strftime(day, sizeof day, "%A", &local);
    std::string text = withDay ? std::string(day) + ", " : std::string();
    return text + month + " " + std::to_string(local.tm_mday) + ", " + std::to_string(local.tm_year + 1900) + ", " +
           TwoDigits(local.tm_hour) + ":" + TwoDigits(local.tm_min) + ":" + TwoDigits(local.tm_sec);
}

const char* ExportExtension(ExportKind kind)
{
    switch (kind) {
    case ExportKind::Xml: return ".xml";
    case ExportKind::Csv: return ".csv";
    case ExportKind::Txt: return ".txt";
    case ExportKind::Html: break;
    }
    return ".html";
}

std::string ExportFileName(const std::string& name, ExportKind kind)
{
    const std::string ext = ExportExtension(kind);
    const std::string lower = LowerText(name);
    // Example: for Html, "Report.HTML" lowers to "report.html", ".html" is found at 6 and 6 + 5
    // equals 11, so the name is kept in its own case; "report" gets ".html" appended.
    auto at = lower.find(ext);
    if (at != std::string::npos && at + ext.size() == lower.size())
        return name;
    return name + ext;
}

ExportKind ExportKindOfName(const std::string& name)
{
    // Html is not tried here: it is the fallback when none of the other three extensions ends the
    // name.
    for (ExportKind kind : {ExportKind::Xml, ExportKind::Csv, ExportKind::Txt})
        if (ExportFileName(name, kind) == name)
            return kind;
    return ExportKind::Html;
}

std::pair<int, int> ThumbnailSize(const std::string& path)
{
    if (!IsRegularFile(path))
        return {20, 20};
    // Files over 1999999 bytes are not opened at all and get the largest box.
    if (FileSizeOf(path) > 1999999)
        return {70, 140};
    QImageReader reader(QString::fromStdString(path));
    QSize size = reader.size();
    if (!size.isValid()) {
        QImage image = reader.read();
        if (image.isNull())
            return {20, 20};
        size = image.size();
    }
    // Halves round to even, as the default rounding mode does.
    double w = size.width(), h = size.height();
    if (w >= 71) {
        // Example: 200 by 100 becomes 70 by 35; 100 by 400 first becomes 70 by 280, then the
        // height cap makes it 35 by 140.
        h = std::nearbyint(h / (w / 70.0));
        w = 70;
    }
    if (h > 140) {
        w = std::nearbyint(w / (h / 140.0));
        h = 140;
    }
    return {int(w), int(h)};
}

ExportTable ExportTableFromRows(const SessionState& state, const std::vector<ExportColumn>& columns)
{
    ExportTable table;
    table.scanObject = state.ScanObject;
    table.scanCase = state.ScanCase;
    table.columns = columns;
    table.now = DateTimeNow();
    if (state.Results)
        table.values = state.Results->Export(table.now);
    table.lines.reserve(state.ResultRows.size());
    for (size_t i = 0; i < state.ResultRows.size(); ++i) {
        ExportLine line;
        line.cells = ResultRowCells(state, i);
        line.header = state.ResultRows[i].RowKind == rkHeader;
        // A header's first cell is "N files" (or mails, contacts, items).
        if (line.header)
            line.count = int32_t(std::atol(line.Cell(1).c_str()));
        table.lines.push_back(std::move(line));
    }
    return table;
}

std::string ExportText(const ExportTable& table, ExportKind kind)
{
    std::unique_ptr<IExportFormat> format;
    switch (kind) {
    case ExportKind::Html: format = MakeHtmlExport(); break;
    case ExportKind::Xml: format = MakeXmlExport(); break;
    case ExportKind::Csv: format = MakeCsvExport(); break;
    case ExportKind::Txt: format = MakeTxtExport(); break;
    }
    ExportOutput out{table, {}};
    format->Head(out);
    for (const ExportLine& line : table.lines) {
        format->Line(out, line);
        if (line.header) {
            // Raised only after the header's Line call, so a format sees the count of groups
            // before this one.
            ++out.groups;
            out.members += line.count;
        }
    }
    format->Tail(out);
    return std::move(out.text);
}

bool WriteExport(const ExportTable& table, ExportKind kind, const std::string& path)
{
    return AtomicWriteFile(path, ExportText(table, kind));
}

bool RunExport(const ExportTable& table)
{
    if (table.lines.empty())
        return false;
    std::string name =
        Dialogs().SaveFileName("", "Html File (*.html);;XML File (*.xml);;CSV File (*.csv);;TXT File (*.txt)",
                               table.values.defaultName + ".html");
    if (name.empty())
        return false;
    // The format follows the extension in the typed name, and the matching extension is then
    // appended if it is missing.
    ExportKind kind = ExportKindOfName(name);
    name = ExportFileName(name, kind);
    if (!WriteExport(table, kind, name)) {
        Dialogs().MessageBox("Failed to export data to " + name, "Kelvane - Export", MsgKind::Error);
        return false;
    }
    Dialogs().MessageBox("Data has been exported to " + name, "Kelvane - Export", MsgKind::Information);
    return true;
}

} // namespace kvl
