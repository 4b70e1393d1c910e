#pragma once

class KYNInterfaceTable;

// The pages of the debug overlay about what the player controls: the driving state of a vehicle (page 17) and
// the position and velocity of the controlled object (page 20).
class VehicleDebugPages
{
public:
    explicit VehicleDebugPages(KYNInterfaceTable& table) : m_table(table) {}

    void RenderVehicleInfo();
    void RenderCharacterInfo();

private:
    KYNInterfaceTable& m_table;
};
