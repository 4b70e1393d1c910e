/*
 * Empty bodies: each call here returns at once and changes nothing.
 */
#include "kyngame/ChatBubbleInfo.h"

void ChatBubbleInfo::Add(KYNOBJID, NiScreenElements*, const NiPoint2&, uint32_t) {}

void ChatBubbleInfo::Remove() {}

void ChatBubbleInfo::UpdatePosit(const NiPoint3&) {}

void ChatBubbleInfo::UpdateTime(uint32_t) {}
