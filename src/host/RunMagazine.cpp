// Starting the magazine on a host.
#include "host/RunMagazine.h"

#include "platform/Dos.h"
#include "shell/Program.h"

namespace {

Pc::Host* Prepared = nullptr;  // the host the PC was made ready for and that has not run yet

// A round of the disk's wait for another reader of the folder: the host shows the screen, answers
// its signals and takes the keys typed, as while the program draws, and the program leaves if the
// user asked it to.
void AnswerWhileTheDiskWaits(void*) {
  Pc::ScreenChanged();
  Pc::CollectTypedKeys();
  LeaveIfAskedWhileWaiting();
}

}  // namespace

void PrepareMachineFor(Pc::Host& host) {
  Pc::ResetMachine();
  Pc::AttachHost(&host);
  Prepared = &host;
}

void RunMagazineOn(Pc::Host& host, DiskPace pace) {
  if (Prepared != &host) PrepareMachineFor(host);
  Prepared = nullptr;  // the next run starts from a fresh PC again
  Dos::SetByteTransferDelay(pace == DiskPace::Pc ? Dos::PcDiskByteMicroseconds : 0);
  Dos::SetWaitRound(AnswerWhileTheDiskWaits, nullptr);
  RunProgram();
}
