/*
 * Prints the pen's state and position frame by frame through a stroke, a release and a second
 * press from a displaced pen, so the move back to lastStopPosition can be followed by eye.
 */
#include "tests/game/gameplay/GameplayFixture.h"
TEST_F(GameplayTest, DebugMoveBack) {
    SetLevels({"Speedway"});
    pen->penStartPos = {-10, 0, 0};
    Boot();
    Advance(1.0);
    Press();
    for (int i = 0; i < 20; ++i) { Step(1); printf("f%d state %d pos %.3f,%.3f idx %d\n", i, int(pen->penState), PenXY().x, PenXY().y, pen->currentIndex); }
    Release();
    printf("after release state %d stop %.3f\n", int(pen->penState), pen->lastStopPosition.x);
    // A tween still running would overwrite the position set next.
    Tween::Kill(pen->transform());
    pen->transform()->SetPosition({pen->lastStopPosition.x, -4, 0});
    Press();
    printf("after press state %d seq active %d playing %d dur %.3f\n", int(pen->penState), pen->sequence.IsActive(), pen->sequence.IsPlaying(), pen->sequence.Duration());
    for (int i = 0; i < 25; ++i) { Step(1); printf("g%d state %d pos %.3f,%.3f el %.3f\n", i, int(pen->penState), PenXY().x, PenXY().y, pen->sequence.Elapsed()); }
}
