// Parameter records of the RequestBase members, filled by the caller.
#pragma once

#include <cstdint>

// A room to create.
struct ResultData_CreateRoom {
    char name[21];  // at most 20 characters used
    uint8_t flag1;
    char text[7];  // at most 6 characters used
    uint8_t flag2;
    uint8_t flag3;
    uint8_t flag4;
};

// One item to buy (an array of up to 10 of them).
struct ResultData_Buy {
    uint16_t goods;
    uint8_t days;
    char message[257];  // at most 256 bytes used
};

// An avatar: `count` items listed group after group in `items` and `extras`.
struct ResultData_Avatar_Updata {
    uint8_t flag;
    uint8_t count;  // at most 76
    uint16_t items[76];
    int8_t groups[13][2];  // group kind, number of items in the group
    uint32_t extras[76];   // 0: none is sent for the item
};

static_assert(sizeof(ResultData_CreateRoom) == 32, "create-room block");
static_assert(sizeof(ResultData_Buy) == 260, "buy entry");
static_assert(sizeof(ResultData_Avatar_Updata) == 484, "avatar block");
