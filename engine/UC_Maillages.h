#pragma once

class TMailLigne;
class TMailSupportElFis;

// Loads on meshes, turned into nodal loads of their cases during the assembly (after the nodal
// loads): point, linear and uniform loads along line meshes; self weight, temperature and
// surface loads on the meshes that carry finite elements. Only the load elements whose case
// is active and has a calculation column are used.
namespace UC_Maillages {

void ChargesSurMaillages();
void ChargesMailLigne(TMailLigne* L);
void ChargesMailSupport(TMailSupportElFis* M);

} // namespace UC_Maillages
