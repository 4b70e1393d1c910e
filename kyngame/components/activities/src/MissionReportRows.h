#pragma once

#include <cstdint>
#include <string>

class GetMissionData;
class GFxValue;
class KYNInterfaceTable;

// The rows the mission book's and the mission givers' reports share.
namespace MissionReportRows
{
// Cut to the length of the report's name buffers.
std::string MemberName(std::string name);
// The member of an object template, named after its object (a format with one %S) when it has a name; none
// for template -1.
void AddTemplateMember(KYNInterfaceTable& table, GFxValue& parent, int32_t templateID, const char* named,
                       const char* unnamed);
// "Mission Information": what the mission UI would show of one mission, with a text wherever the data has
// none; tasks are numbered from firstTask.
void AddMissionInformation(GFxValue& parent, const GetMissionData& data, int32_t firstTask);
} // namespace MissionReportRows
