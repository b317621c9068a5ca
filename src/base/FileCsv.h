// Comma-separated text read into rows of string cells.
#pragma once

#include "base/BaseApi.h"

#include <string>
#include <vector>

// Cells are the bytes of the text as they stand. Lines end with CR LF, a lone
// CR or a lone LF; an empty line gives no row. A quoted cell may hold commas,
// line ends and doubled quotes (one quote each); blanks around its quotes are
// dropped. A plain cell keeps its blanks.
class BASEKIT_API CFileCsv {
public:
    CFileCsv();
    CFileCsv(const CFileCsv&);
    CFileCsv& operator=(const CFileCsv&);
    virtual ~CFileCsv();

    // Parses the zero-terminated text into `rows` (emptied first). Returns
    // true only when the whole text is well-formed; otherwise the rows
    // completed before the fault are kept.
    bool parse(const char* text, std::vector<std::vector<std::string>>& rows);
    // Parses the bytes of the file at `path` (up to a zero byte, if any).
    // False, with `rows` untouched, when the file cannot be read or is empty.
    bool parse(const std::string& path, std::vector<std::vector<std::string>>& rows);
};
