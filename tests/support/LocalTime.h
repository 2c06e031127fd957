// A local date and time as the clock hooks give it, written as read.
#pragma once

#include <ctime>

// nMonth 1 to 12; daylight saving time left for the system to tell.
inline std::tm LocalTm(int nYear, int nMonth, int nDay, int nHour, int nMinute, int nSecond = 0) {
    std::tm t{};
    t.tm_year = nYear - 1900;
    t.tm_mon = nMonth - 1;
    t.tm_mday = nDay;
    t.tm_hour = nHour;
    t.tm_min = nMinute;
    t.tm_sec = nSecond;
    t.tm_isdst = -1;
    return t;
}
