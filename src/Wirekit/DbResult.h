// Result tables of the servers' database agent, carried inside one string
// field of a lobby reply: u16 length, u16 rows, u16 cols, then rows x cols
// cells (u16 length + text bytes), row by row.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace ac {

struct dbresult {
    struct Cell {
        const char* text = nullptr;  // zero-terminated, inside `storage`
        uint32_t len = 0;            // text length including the terminating zero
    };

    uint16_t rows = 0;
    uint16_t cols = 0;
    std::map<std::pair<int32_t, int32_t>, Cell> cells;  // (row, column) -> cell
    // Text of every cell, each followed by a zero; never more than 65536 bytes.
    std::vector<char> storage;
};

constexpr uint32_t kDbResultTextCapacity = 65536;

// Empties the result set (init and clear).
void dbresultInit(dbresult& rs);
void dbresultClear(dbresult& rs);

// Fills rows, cols and the cells from the table bytes. On failure the cells
// read so far stay recorded.
bool dbresultParse(const uint8_t* table, uint32_t length, dbresult& rs);

// Copies the text of cell (0, column) with its zero into dest; fails when the
// cell is missing or its text and zero exceed capacity.
bool dbresultGetText(int column, const dbresult& rs, char* dest, uint32_t capacity);

// The text of cell (0, column) read as a decimal integer (optional sign and
// leading digits, 0 without any); fails as dbresultGetText with capacity 10.
bool dbresultGetNumber(const dbresult& rs, int32_t* dest, int column);

// Hands out the stored pointer and length (zero included) without copying.
bool dbresultGetCell(int column, const dbresult& rs, const char** text, uint32_t* len);

}  // namespace ac
