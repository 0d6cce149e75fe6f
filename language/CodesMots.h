#pragma once

#include <QtGlobal>

// The codes of the reserved words that several readers of the command language recognise, named
// after the word (UO_Commandes::MotsReserves gives each word its code). A code that one reader
// alone recognises stays in that reader.
namespace CodesMots {

constexpr qint32 CodeBARRES = 3;
constexpr qint32 CodeNBTRON = 18;
constexpr qint32 CodePP = 23;
constexpr qint32 CodeBIELLES = 31;
constexpr qint32 CodePOUR = 71;
constexpr qint32 CodeM = 101;
constexpr qint32 CodeN = 106;
constexpr qint32 CodeTYPE = 216;
constexpr qint32 CodeANGLE = 219;
constexpr qint32 CodeMAT = 224;
constexpr qint32 CodeXRI = 225;
constexpr qint32 CodePERVAR = 227;
constexpr qint32 CodeLFD = 231;
constexpr qint32 CodePROJDEF = 232;
constexpr qint32 CodeT = 305;
constexpr qint32 CodeS = 307;
constexpr qint32 CodeR = 308;
constexpr qint32 CodeCOR = 311;
constexpr qint32 CodeCOP = 312;
constexpr qint32 CodeCOS = 313;
constexpr qint32 CodeX = 321;
constexpr qint32 CodeY = 322;
constexpr qint32 CodeZ = 323;
constexpr qint32 CodeROT = 325;
constexpr qint32 CodeD = 326;
constexpr qint32 CodeF = 327;
constexpr qint32 CodeP = 336;
constexpr qint32 CodeG = 430;
constexpr qint32 CodeB = 431;
constexpr qint32 CodeC = 432;
constexpr qint32 CodeFONCTION = 1004;
constexpr qint32 CodeFLB = 1009;
constexpr qint32 CodeCOUCHE = 1041;
constexpr qint32 CodeCOULEUR = 1061;
constexpr qint32 CodePARAMS = 1072;
constexpr qint32 CodeRELAX = 1073;
constexpr qint32 CodeAMORT = 1076;
constexpr qint32 CodeLIRETABLE = 1078;
constexpr qint32 CodeDUP = 1084;

} // namespace CodesMots
