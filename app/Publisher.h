// Who publishes the program, as the About box shows it. Kept in one place.
#pragma once
#include "app/Version.h"

namespace app {

inline constexpr const char* kPublisherName = NUXO_PUBLISHER_NAME;  // the version resource's too
inline constexpr const char* kPublisherNotice = "Free software. Made with care for every pointer.";
inline constexpr const char* kPublisherWebAddress = "https://nuxo-cursor.example.org/";

}  // namespace app
