#pragma once
// Workbooks made at test time by real writers (Debian's Python and its
// packages, whatever python3 comes first on PATH): .xlsx by openpyxl, .xls by
// xlwt, CSV by Python's csv module. A test skips itself when the writer is
// not installed.
#include "TestSupport.h"
#include "scan/ToolFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace kvl::test {

inline bool HavePythonModule(const std::string& module)
{
    return RunTool("/usr/bin/python3 -c " + ShellQuote("import " + module));
}

// Runs a Python script with OUT set to path; path, or empty when it failed.
inline std::string RunPythonWriter(const TempDir& dir, const std::string& name, const std::string& script)
{
    const std::string path = dir.Path() + name;
    const std::string file =
        dir.Write(".writer_" + name + ".py", "OUT = " + std::string("r'''") + path + "'''\n" + script);
    return RunTool("/usr/bin/python3 " + ShellQuote(file)) ? path : std::string();
}

// A workbook whose first sheet "People" holds rows, each a Python list
// literal, e.g. "['Name', 'City']"; more sheets by extra.
inline std::string MakeXlsx(const TempDir& dir, const std::string& name, const std::string& rows,
                            const std::string& extra = "")
{
    return RunPythonWriter(dir, name,
                           "import openpyxl, datetime\n"
                           "wb = openpyxl.Workbook()\n"
                           "ws = wb.active\n"
                           "ws.title = 'People'\n"
                           "for row in [" +
                               rows +
                               "]:\n"
                               "    ws.append(row)\n" +
                               extra + "wb.save(OUT)\n");
}

inline std::string MakeXls(const TempDir& dir, const std::string& name, const std::string& rows)
{
    return RunPythonWriter(dir, name,
                           "import xlwt, datetime\n"
                           "wb = xlwt.Workbook()\n"
                           "ws = wb.add_sheet('People')\n"
                           "date = xlwt.easyxf(num_format_str='yyyy-mm-dd')\n"
                           "stamp = xlwt.easyxf(num_format_str='yyyy-mm-dd hh:mm:ss')\n"
                           "for r, row in enumerate([" +
                               rows +
                               "]):\n"
                               "    for c, v in enumerate(row):\n"
                               "        if v is None: continue\n"
                               "        if isinstance(v, datetime.datetime):\n"
                               "            ws.write(r, c, v, stamp if (v.hour or v.minute or v.second) else date)\n"
                               "        else:\n"
                               "            ws.write(r, c, v)\n"
                               "wb.save(OUT)\n");
}

inline std::string MakeCsv(const TempDir& dir, const std::string& name, const std::string& rows,
                           const std::string& encoding = "utf-8")
{
    return RunPythonWriter(dir, name,
                           "import csv\n"
                           "with open(OUT, 'w', newline='', encoding='" +
                               encoding +
                               "') as f:\n"
                               "    csv.writer(f).writerows([" +
                               rows + "])\n");
}

} // namespace kvl::test
