// Who publishes the program, as the About box shows it. Kept in one place.
#pragma once

namespace app {

inline constexpr const char* kPublisherName = "Nuxo Cursor Project";
inline constexpr const char* kPublisherNotice = "Free software. Made with care for every pointer.";
inline constexpr const char* kPublisherWebAddress = "https://nuxo-cursor.example.org/";

}  // namespace app
