#pragma once
// The match scene "Game-v3-sc": pitch, stadium, units, ball, score board and the controller.
void buildGameScene();
