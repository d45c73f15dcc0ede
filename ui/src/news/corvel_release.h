#pragma once
// This release as the notifier and the About box name it, and where the maker's web pages
// are. The web host and the support address are build settings; their defaults name no machine
// (a host under ".invalid" is never asked).

#include "host/ids.h"

// The release's version text, and its value as the feed reader computes versions.
inline constexpr char kCorvelReleaseVersion[] = "3.7";
inline constexpr uint32 kCorvelReleaseVersionValue = 3'007'000;
// The release's full version text, with the host's major version in front.
inline constexpr char kCorvelReleaseLongVersion[] = "19.3.7 (Sep 30 2026)";
// The host's major version: the section of the news store that this build reads and writes.
inline constexpr char kCorvelHostSection[] = "19";
// Feed titles name the host release a product release is for after these words.
inline constexpr char kCorvelHostWords[] = "for InDesign ";
// The product word at the start of a release title, and the product folder of the stores.
inline constexpr char kCorvelProductWord[] = "Corvel";
// The product's name as the version alert's title gives it.
inline constexpr char kCorvelProductTradeName[] = "Corvel(tm)";

#ifndef CORVEL_WEB_HOST
#define CORVEL_WEB_HOST "corvel.invalid"
#endif
#ifndef CORVEL_NEWS_FEED_PATH
#define CORVEL_NEWS_FEED_PATH "/category/news/Corvel/feed/"
#endif
#ifndef CORVEL_SUPPORT_ADDRESS
#define CORVEL_SUPPORT_ADDRESS "support@corvel.invalid"
#endif
inline constexpr char kCorvelWebHost[] = CORVEL_WEB_HOST;
inline constexpr char kCorvelNewsFeedURL[] = "https://" CORVEL_WEB_HOST CORVEL_NEWS_FEED_PATH;
inline constexpr char kCorvelSupportAddress[] = CORVEL_SUPPORT_ADDRESS;
