// The level music (silent, waiting for a fade to end, playing) and the end of
// the game, which stops the tune at once before either ending.
#include <gtest/gtest.h>

#include "shell_play.h"

using calls = std::vector<std::string>;

TEST(ShellMusic, FirstTuneFadesInAtOnceAndTheNextWaitsForTheFadeOut) {
    Play play;
    play.sandbox.write(level_path(1), first_level());
    play.sandbox.write(level_path(2), second_level());
    play.start();
    EXPECT_EQ(play.shell.music, nullptr);
    EXPECT_FALSE(play.shell.change_music);

    // Nothing plays yet, so there is nothing to fade out.
    ASSERT_EQ(play.frame(), FRAME_NEXT);
    EXPECT_EQ(play.mixer.calls(),
              (calls{"load Snoopin.mp3", "fade_in Snoopin.mp3 -1 2000", "free -"}));
    EXPECT_EQ(FakeMixer::name(play.shell.music), "Snoopin.mp3");
    EXPECT_EQ(play.shell.old_music, nullptr);
    EXPECT_FALSE(play.shell.change_music);

    // end_fades makes the fake mixer report every fade as finished, and clear_calls empties its
    // log, so the next expectation lists only the calls made by the frame that follows.
    play.mixer.end_fades();
    play.mixer.clear_calls();
    // Advancing to level 2 and running one frame starts fading Snoopin out and loads the new tune
    // without playing it; change_music marks the wait and old_music holds the fading tune until it
    // can be freed.
    ASSERT_TRUE(play.level->advance());
    ASSERT_EQ(play.frame(), FRAME_NEXT);
    EXPECT_EQ(play.mixer.calls(), (calls{"fade_out 2000", "load Techno Lullaby.mp3"}));
    EXPECT_TRUE(play.shell.change_music);
    EXPECT_EQ(FakeMixer::name(play.shell.old_music), "Snoopin.mp3");

    // While the old tune fades, nothing happens to the music.
    play.mixer.clear_calls();
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(play.frame(), FRAME_NEXT);
    }
    EXPECT_TRUE(play.mixer.calls().empty());

    // Once the fade has ended, one frame fades the waiting tune in and only then frees the old
    // one, so nothing is freed while it still sounds.
    play.mixer.end_fades();
    ASSERT_EQ(play.frame(), FRAME_NEXT);
    EXPECT_EQ(play.mixer.calls(),
              (calls{"fade_in Techno Lullaby.mp3 -1 2000", "free Snoopin.mp3"}));
    EXPECT_EQ(play.shell.old_music, nullptr);
    EXPECT_FALSE(play.shell.change_music);
}

// Levels 2 to 14 do not exist; advancing the level object straight to 15 before any frame runs
// means the first frame plays level 15's tune directly, with nothing to fade out.
TEST(ShellMusic, LevelWithoutMusicFadesTheSameTuneOutAndInAgain) {
    Play play;
    play.sandbox.write(level_path(1), first_level());
    play.sandbox.write(level_path(15), first_level());
    play.sandbox.write(level_path(16), second_level("Bonus"));
    play.start();
    while (play.level->num() < 15) {
        play.level->advance();
    }
    ASSERT_EQ(play.frame(), FRAME_NEXT);
    EXPECT_EQ(FakeMixer::name(play.shell.music), "Lunar Ruin.mp3");
    play.mixer.end_fades();
    play.mixer.clear_calls();

    ASSERT_TRUE(play.level->advance());
    // Level 16 brings no tune, which is reported as no music rather than a load failure. The
    // current tune still fades out, and after the fade ends the same tune fades in again. The log
    // was not cleared in between, so the second list still starts with the first fade_out.
    ASSERT_EQ(play.frame(), FRAME_NEXT);
    EXPECT_EQ(play.count("Level 16 has no music...\n"), 1);
    EXPECT_EQ(play.count("Music failed to load!"), 0);
    EXPECT_EQ(play.mixer.calls(), (calls{"fade_out 2000"}));
    play.mixer.end_fades();
    ASSERT_EQ(play.frame(), FRAME_NEXT);
    EXPECT_EQ(play.mixer.calls(),
              (calls{"fade_out 2000", "fade_in Lunar Ruin.mp3 -1 2000", "free -"}));
    EXPECT_EQ(caption(), "Zestrel: Bonus");
}

TEST(ShellMusic, TuneLoadedWhileWaitingReplacesTheWaitingOne) {
    Play play;
    for (int n = 1; n <= 3; ++n) {
        play.sandbox.write(level_path(n), first_level());
    }
    play.start();
    ASSERT_EQ(play.frame(), FRAME_NEXT);
    play.mixer.end_fades();
    // Level 2 loads Techno Lullaby while Snoopin fades. Level 3 then arrives before that fade
    // ends, so the tune that never played must be replaced.
    ASSERT_TRUE(play.level->advance());
    ASSERT_EQ(play.frame(), FRAME_NEXT);
    play.mixer.clear_calls();
    ASSERT_TRUE(play.level->advance());
    ASSERT_EQ(play.frame(), FRAME_NEXT);
    // The tune that never played is dropped; the one fading out is kept
    // until its fade has ended, so neither is lost.
    EXPECT_EQ(play.mixer.calls(),
              (calls{"fade_out 2000", "free Techno Lullaby.mp3", "load Gigabit.mp3"}));
    EXPECT_EQ(FakeMixer::name(play.shell.music), "Gigabit.mp3");
    EXPECT_EQ(FakeMixer::name(play.shell.old_music), "Snoopin.mp3");
    play.mixer.clear_calls();
    play.mixer.end_fades();
    ASSERT_EQ(play.frame(), FRAME_NEXT);
    EXPECT_EQ(play.mixer.calls(), (calls{"fade_in Gigabit.mp3 -1 2000", "free Snoopin.mp3"}));
}

TEST(ShellMusic, MutedVolumeOutlivesTheTune) {
    Play play;
    play.sandbox.write(level_path(1), first_level());
    play.sandbox.write(level_path(2), first_level());
    play.start();
    // The M key is queued before the first frame, so the mute applies while Snoopin is the tune.
    // The volume read after Techno Lullaby has faded in shows the mute was not undone by the
    // change of tune.
    push_key(SDLK_m);
    ASSERT_EQ(play.frame(), FRAME_NEXT);
    play.mixer.end_fades();
    ASSERT_TRUE(play.level->advance());
    ASSERT_EQ(play.frame(), FRAME_NEXT);
    play.mixer.end_fades();
    ASSERT_EQ(play.frame(), FRAME_NEXT);
    EXPECT_EQ(play.mixer.volume(), 0);
}

// Every ending halts the mixer and frees the current tune. Only the win also loads YayIWon, plays
// it once and frees it again.
TEST(ShellEnding, EachEndingHaltsTheMusicAtOnceAndEndsTheLoop) {
    enum ending { WON, LOST, STOPPED };
    const struct {
        ending how;
        calls expected;
    } cases[] = {
        {WON,
         {"halt", "free Snoopin.mp3", "load YayIWon.mp3", "play YayIWon.mp3 1",
          "free YayIWon.mp3"}},
        {LOST, {"halt", "free Snoopin.mp3"}},
        {STOPPED, {"halt", "free Snoopin.mp3"}},
    };
    for (const auto& c : cases) {
        Play play;
        NoDisplay no_display;
        play.sandbox.write(level_path(1), first_level());
        play.start();
        // The ending waits while a new tune is still to be faded in.
        play.player->finished = c.how == WON;
        play.player->game_over = c.how == LOST;
        play.player->level_broken = c.how == STOPPED;
        ASSERT_EQ(play.frame(), FRAME_NEXT);
        EXPECT_FALSE(play.shell.quit) << "the ending came in the frame of the fade-in";
        play.mixer.clear_calls();

        // Ends the game-over screen once it polls.
        KeepPushing keys(SDL_KEYDOWN);
        // The second frame handles the ending. The pushed key events let the game-over screen
        // return instead of waiting.
        ASSERT_EQ(play.frame(), FRAME_NEXT);
        EXPECT_TRUE(play.shell.quit);
        EXPECT_EQ(play.mixer.calls(), c.expected) << "ending " << c.how;
        EXPECT_EQ(play.shell.music, nullptr);
        EXPECT_EQ(play.sandbox.exists("GameWon.txt"), c.how == WON);
        EXPECT_EQ(play.count("The next level could not be loaded; the game ends here.\n"),
                  c.how == STOPPED ? 1 : 0);
        // After a loss, the screen is reset to 640 x 480 and the level is pointed at that same
        // surface.
        if (c.how == LOST) {
            EXPECT_EQ(screen->w, 640);
            EXPECT_EQ(screen->h, 480);
            EXPECT_EQ(play.level->get_target(), screen);
        }
        // With quit set, the next frame reports FRAME_QUIT.
        EXPECT_EQ(play.frame(), FRAME_QUIT);
    }
}

// An ending that comes while change_music is still set frees both tunes: first the one waiting to
// be faded in, then the one fading out. It also clears old_music and the flag.
TEST(ShellEnding, EndingDuringAFadeFreesBothTunes) {
    Play play;
    NoDisplay no_display;
    play.sandbox.write(level_path(1), first_level());
    play.sandbox.write(level_path(2), first_level());
    play.start();
    ASSERT_EQ(play.frame(), FRAME_NEXT);
    play.mixer.end_fades();
    ASSERT_TRUE(play.level->advance());
    ASSERT_EQ(play.frame(), FRAME_NEXT);
    ASSERT_TRUE(play.shell.change_music) << "the old tune is still fading out";
    play.mixer.clear_calls();

    play.player->game_over = true;
    KeepPushing keys(SDL_KEYDOWN);
    ASSERT_EQ(play.frame(), FRAME_NEXT);
    EXPECT_TRUE(play.shell.quit);
    EXPECT_EQ(play.mixer.calls(), (calls{"halt", "free Techno Lullaby.mp3", "free Snoopin.mp3"}));
    EXPECT_EQ(play.shell.old_music, nullptr);
    EXPECT_FALSE(play.shell.change_music);
}

// The checkpoint file resumes the game at level 15, where the hero starts at second_level's (32,
// 16) with no lives left. A single death is then enough to turn GAME_ON into GAME_LOST.
TEST(ShellEnding, FinalLevelStartsWithNoLifeToSpare) {
    Play play;
    play.sandbox.write(level_path(1), first_level());
    play.sandbox.write(level_path(15), second_level());
    play.sandbox.write("Check.ckp", "QRV");
    play.start();
    ASSERT_EQ(play.level->num(), 15);
    EXPECT_EQ(play.player->lives, 0);
    EXPECT_EQ(play.player->x, 32);
    EXPECT_EQ(play.player->y, 16);
    EXPECT_EQ(play.player->end_game(), GAME_ON);
    play.player->die(play.level->start_point());
    EXPECT_EQ(play.player->end_game(), GAME_LOST);
}
