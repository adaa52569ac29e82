#include "utc_day.h"

#include "daily_race.h"

// The game's own calendar, the one its daily race names its days by.
namespace server {

DayNumber dayOf(std::int64_t unixSeconds) {
    return daily_race::utcDay(unixSeconds);
}

std::int64_t dayStart(DayNumber day) {
    return day * 86400;
}

std::string dayText(DayNumber day) {
    return daily_race::dateText(daily_race::civilFromDays(day));
}

std::optional<DayNumber> parseDay(std::string_view text) {
    const auto date = daily_race::parseDateText(text);
    if (!date) {
        return std::nullopt;
    }
    return daily_race::daysFromCivil(*date);
}

}  // namespace server
