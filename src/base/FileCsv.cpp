#include "base/FileCsv.h"

#include <boost/spirit/include/classic_core.hpp>
#include <boost/spirit/include/classic_chset.hpp>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

namespace sp = boost::spirit::classic;

using Row = std::vector<std::string>;
using Table = std::vector<Row>;
using Iter = const char*;

// Finishes a cell of the row in progress. A quoted field's range runs from
// its leading blanks to its trailing blanks; the cell is the content between
// its quotes, in which a quote followed by another quote stands for one quote.
struct _tFieldAction {
    Row& row;
    bool quoted;
    void operator()(Iter first, Iter last) const {
        if (!quoted) {
            row.emplace_back(first, last);
            return;
        }
        while (*first != '"')
            ++first;
        do
            --last;
        while (*last != '"');
        std::string cell;
        cell.reserve(static_cast<size_t>(last - first));
        for (Iter p = first + 1; p < last; ++p) {
            if (*p == '"')
                ++p;  // the first of a doubled quote
            cell.push_back(*p);
        }
        row.push_back(std::move(cell));
    }
};

// Finishes a line: a line that matched at least one character becomes a row;
// the row in progress is emptied in any case.
struct _tRowAction {
    Row& row;
    Table& rows;
    void operator()(Iter first, Iter last) const {
        if (first != last)
            rows.push_back(std::move(row));
        row.clear();
    }
};

// The grammar. Its rules are built per parse, so that parsing holds no state
// shared between threads.
struct _tCsvParser {
    using Rule = sp::rule<sp::scanner<Iter>>;

    Row row;
    Rule text, line, lineEnd, field, quoted, plain;

    explicit _tCsvParser(Table& rows) {
        const auto blanks = *sp::blank_p;
        const auto content = *(~sp::ch_p('"') | sp::str_p("\"\""));
        lineEnd = sp::str_p("\r\n") | sp::ch_p('\r') | sp::ch_p('\n');
        quoted = (blanks >> '"' >> content >> '"' >> blanks)[_tFieldAction{row, true}];
        plain = (*(~sp::chset<char>("\r\n,\"")))[_tFieldAction{row, false}];
        field = quoted | plain;
        // A line counts only when a line end or the end of the text follows
        // it: the row of a malformed line is dropped.
        line = (field >> *(',' >> field) >> sp::eps_p(lineEnd | sp::end_p))[_tRowAction{row, rows}];
        text = line >> *(lineEnd >> line) >> sp::end_p;
    }

    bool parse(Iter first, Iter last) { return sp::parse(first, last, text).full; }
};

}  // namespace

CFileCsv::CFileCsv() = default;
CFileCsv::CFileCsv(const CFileCsv&) = default;
CFileCsv& CFileCsv::operator=(const CFileCsv&) = default;
CFileCsv::~CFileCsv() = default;

bool CFileCsv::parse(const char* text, std::vector<std::vector<std::string>>& rows) {
    rows.clear();
    if (!text)
        return false;
    _tCsvParser parser(rows);
    return parser.parse(text, text + std::strlen(text));
}

bool CFileCsv::parse(const std::string& path, std::vector<std::vector<std::string>>& rows) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        return false;
    std::string bytes;
    char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
        bytes.append(chunk, got);
    if (std::ferror(file.get()) || bytes.empty())
        return false;
    return parse(bytes.c_str(), rows);
}
