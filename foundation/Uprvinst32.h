#pragma once

#include <QString>

#include <functional>

// Single instance: the first instance listens on a local socket named after the executable, in
// the user's runtime folder and open to the user only; a later one connects to it and hands it a
// file path. Main thread only.
namespace Uprvinst32 {

// The socket's full name for an executable's file name (capitals, in the runtime folder).
QString NomSocket(const QString& nomExe);

// What the first instance does with a received path (empty: only raise its window). Returns
// whether the path was taken (false: dropped, the instance being busy).
using TProcReception = std::function<bool(const QString& chemin)>;

// Once only: connects to a running instance of that name, or, when none answers, removes a stale
// socket and listens. Both under a lock file, so that two starts at once agree. True when this
// process is now the marked (first) instance; false when another one runs (ChercherInstancePrecedente).
bool MarquerInstance(const QString& nomExe, TProcReception reception);
// True when another instance answered MarquerInstance.
bool ChercherInstancePrecedente();
// Sends the path (length-prefixed UTF-8) to the other instance and waits until it answers (the
// file is then open there). An empty path only raises it. False when the hand-over failed.
bool TransfererFichier(const QString& chemin, int delaiMs = 60000);
// Stops listening (or drops the connection to the other instance) and forgets the name.
void EffacerMarqueInstance();
bool Marque();

// Largest path accepted (bytes of its UTF-8 form).
constexpr int TailleMaxTransfert = 65536;

void ArreterModule();

} // namespace Uprvinst32
