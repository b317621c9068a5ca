#include "DbResult.h"

#include <cstring>

#include "TextParse.h"
#include "Wire.h"

namespace ac {

namespace {

uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

}  // namespace

void dbresultInit(dbresult& rs) {
    rs.rows = 0;
    rs.cols = 0;
    rs.cells.clear();
    rs.storage.clear();
}

void dbresultClear(dbresult& rs) { dbresultInit(rs); }

bool dbresultParse(const uint8_t* table, uint32_t length, dbresult& rs) {
    dbresultInit(rs);
    if (length < 4) {
        WK_LOG(LOG_ERROR, "read row num error");
        return false;
    }
    rs.rows = be16(table + 2);
    if (length < 6) {
        WK_LOG(LOG_ERROR, "read col num error");
        return false;
    }
    rs.cols = be16(table + 4);

    // The text storage never moves once reserved, so cell pointers stay valid.
    rs.storage.reserve(kDbResultTextCapacity);
    uint32_t pos = 6;
    for (int32_t r = 0; r < rs.rows; ++r) {
        for (int32_t c = 0; c < rs.cols; ++c) {
            uint32_t used = static_cast<uint32_t>(rs.storage.size());
            if (used > 0xFFFF) {
                WK_LOG(LOG_ERROR, "ptr error");
                return false;
            }
            if (length - pos < 2) {
                WK_LOG(LOG_ERROR, "read ptr error");
                return false;
            }
            uint32_t n = be16(table + pos);
            if (length - pos - 2 < n || kDbResultTextCapacity - used < n + 1) {
                WK_LOG(LOG_ERROR, "read ptr error");
                return false;
            }
            rs.storage.insert(rs.storage.end(), table + pos + 2, table + pos + 2 + n);
            rs.storage.push_back('\0');
            rs.cells[{r, c}] = dbresult::Cell{rs.storage.data() + used, n + 1};
            pos += 2 + n;
        }
    }
    return true;
}

bool dbresultGetCell(int column, const dbresult& rs, const char** text, uint32_t* len) {
    auto it = rs.cells.find({0, column});
    if (it == rs.cells.end())
        return false;
    *text = it->second.text;
    *len = it->second.len;
    return true;
}

bool dbresultGetText(int column, const dbresult& rs, char* dest, uint32_t capacity) {
    const char* text = nullptr;
    uint32_t len = 0;
    if (!dbresultGetCell(column, rs, &text, &len) || len > capacity)
        return false;
    std::memcpy(dest, text, len);
    return true;
}

bool dbresultGetNumber(const dbresult& rs, int32_t* dest, int column) {
    char buf[10];
    if (!dbresultGetText(column, rs, buf, sizeof buf))
        return false;
    *dest = parseDecimal(buf, std::strlen(buf));
    return true;
}

}  // namespace ac
