# SPDX-License-Identifier: GPL-3.0-or-later
# What a screen reader hears of zefo's five windows over AT-SPI: every
# control it can reach has a name, the sliders tell their values in the
# user's words, and the Tab key goes through each window in its order.
# Usage: atspi_test.py ZEFO_EXECUTABLE [unittest arguments, e.g. PlayerWindow]

import os
import sys
import unittest

import atspi_session as a
from atspi_session import poll

ZEFO = None
TRACK_SECONDS = 40
BUTTONS = ["Стоп", "Назад", "Вперёд", "Добавить файл", "Добавить папку", "Список вкл/выкл.", "Редактор тегов",
           "Настройки", "Выход"]


class ZefoCase(unittest.TestCase):
    """A session with zefo playing a tagged file of TRACK_SECONDS from its command line."""

    @classmethod
    def setUpClass(cls):
        cls.session = a.Session()
        try:
            cls.session.start()
            cls.track = os.path.join(cls.session.folder("home"), "tone.wav")
            a.write_tagged_wave(cls.track, TRACK_SECONDS, "Проба", "Зефо")
            cls.session.start_zefo(ZEFO, [cls.track])
            cls.splash = cls.read_splash()
            cls.player = poll(cls.player_window, "the player window shows after the splash")
            cls.position = poll(lambda: a.find(cls.player, "slider", "Позиция"), "the position bar")
            poll(lambda: a.POSITION_WORDS.match(cls.position.description), "the track plays")
        except BaseException:
            cls.session.close()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    @classmethod
    def read_splash(cls):
        """What the splash holds while it shows: its controls' roles, names and states."""
        splash = cls.session.wait_for_window(a.SPLASH_TITLE)
        return [(acc.getRoleName(), acc.name, a.focusable(acc)) for acc in a.descendants(splash)]

    @classmethod
    def player_window(cls):
        for window in cls.session.windows():
            if a.showing(window) and a.find(window, "tool bar") is not None:
                return window
        return None

    def play_button(self):
        return a.find(self.player, "tool bar").getChildAtIndex(1)

    def wait_for_play_state(self, playing):
        caption = "Пауза" if playing else "Играть"
        poll(lambda: self.play_button().name == caption, "the Play/Pause button is called %r" % caption)

    def walk_from(self, root, first, expected):
        """Tabs through `root` from the control named `first` round to it again."""
        now = []
        poll(lambda: now.append(a.focused(root)) or (now[-1] is not None and now[-1].name == first),
             lambda: "%r has the focus, not %r" % (first, now[-1].name if now[-1] is not None else None))
        seen = a.tab_walk(self.session, root, len(expected))
        self.assertEqual([name for _, name in seen], expected[1:] + expected[:1])


class PlayerWindow(ZefoCase):
    def test_splash_shows_its_texts_and_holds_no_control(self):
        self.assertTrue(self.splash)
        self.assertEqual([], [entry for entry in self.splash if entry[2]])
        labels = [name for role, name, _ in self.splash if role == "label"]
        self.assertEqual(2, len(labels))
        self.assertIn("Музыкальный проигрыватель", labels[0])
        for name in labels:
            self.assertTrue(name.strip())

    def test_every_control_has_a_name(self):
        self.assertEqual([], a.unnamed_focusable(self.player))
        client = [acc for acc in a.descendants(self.player) if acc.getRoleName() in ("list", "slider", "tool bar")]
        self.assertEqual([(acc.getRoleName(), acc.name) for acc in client],
                         [("list", "Список песен"), ("slider", "Громкость"), ("tool bar", "Панель инструментов"),
                          ("slider", "Позиция")])
        bar = a.find(self.player, "tool bar")
        buttons = [acc.name for acc in a.descendants(bar) if acc.getRoleName() == "push button"]
        # The button for the buttons that do not fit comes first; it is hidden
        # while they all fit.
        self.assertEqual(buttons[0], "Другие кнопки")
        self.assertIn(buttons[1], ("Играть", "Пауза"))
        self.assertEqual(buttons[2:], BUTTONS)
        self.assertEqual(a.find(bar, "push button", "Назад").description, "Предыдущая песня")
        self.assertEqual(a.find(bar, "push button", "Вперёд").description, "Следующая песня")
        self.assertTrue(a.find(self.player, "filler", "Информационная строка"))

    def test_position_tells_elapsed_time_of_length(self):
        readings = set()

        def reading():
            value, minimum, maximum = a.value_of(self.position)
            words = a.POSITION_WORDS.match(self.position.description)
            self.assertIsNotNone(words, self.position.description)
            self.assertEqual((minimum, maximum), (0, TRACK_SECONDS))
            self.assertEqual(words.group(0), "%s из %s" % (a.time_words(int(value)), a.time_words(TRACK_SECONDS)))
            readings.add(int(value))
            return len(readings) >= 3

        poll(reading, "the position bar tells three positions, each in its words")

    def test_volume_tells_per_cent_and_sets_the_bar(self):
        volume = a.find(self.player, "slider", "Громкость")
        # The first run's V is 20: the bar a fifth down from the top, 80 %.
        self.assertEqual(a.value_of(volume), (80, 0, 100))
        self.assertEqual(volume.description, "80 %")
        # A screen reader hears of the new words as they change.
        events = a.Events("object:property-change:accessible-description",
                          lambda event: event.source.getRoleName() == "slider")
        try:
            volume.queryValue().currentValue = 55
            poll(lambda: volume.description == "55 %" and a.value_of(volume)[0] == 55, "the volume reads 55 %")
            poll(lambda: ("slider", "Громкость", "55 %") in events.seen, "zefo tells of the volume's new words")
        finally:
            events.close()

    def test_play_button_is_named_by_the_play_state(self):
        self.wait_for_play_state(True)
        a.press(self.play_button())
        self.wait_for_play_state(False)
        a.press(self.play_button())
        self.wait_for_play_state(True)

    def test_tab_goes_list_volume_tool_bar_buttons(self):
        self.wait_for_play_state(True)
        self.session.focus_window(self.player.name)
        expected = ["Список песен", "Громкость", "Панель инструментов", "Пауза"] + BUTTONS
        self.walk_from(self.player, "Список песен", expected)

    def test_tool_bar_button_for_buttons_that_do_not_fit(self):
        window = self.session.window_id(self.player.name)
        bar = a.find(self.player, "tool bar")
        more = bar.getChildAtIndex(0)
        self.assertFalse(a.showing(more))
        self.session.xdotool("windowsize", "--sync", window, "180", "247")
        try:
            poll(lambda: a.showing(more), "the tool bar shows its button for the buttons that do not fit")
            self.assertEqual(more.name, "Другие кнопки")
            self.assertTrue(a.focusable(more))
            self.assertEqual([], a.unnamed_focusable(self.player))
            # Its menu holds the buttons that did not fit, by the same names.
            shown = [acc.name for acc in a.descendants(bar)
                     if acc.getRoleName() == "push button" and a.showing(acc) and acc.name != more.name]
            hidden = [name for name in BUTTONS if name not in shown]
            self.assertTrue(hidden)
            # Tab reaches it after the last button that shows.
            self.session.focus_window(self.player.name)
            self.walk_from(self.player, "Список песен",
                           ["Список песен", "Громкость", "Панель инструментов"] + shown + ["Другие кнопки"])
            # Space opens its menu of the buttons that did not fit, which
            # are heard by the same names as they go by.
            for _ in range(len(shown) + 3):
                self.session.key("Tab")
            poll(lambda: (a.focused(self.player) or self.player).name == "Другие кнопки", "the button has the focus")
            events = a.focus_events()
            try:
                self.session.key("space")
                heard = []
                while len(heard) < len(hidden):
                    self.session.key("Down")
                    heard.append(events.next(len(events.seen))[1])
                self.session.key("Escape")
            finally:
                events.close()
            self.assertEqual(sorted(heard), sorted(hidden))
        finally:
            self.session.xdotool("windowsize", "--sync", window, "320", "247")
        poll(lambda: not a.showing(more), "the buttons fit again")

    def test_z_exit_keeps_the_volume_the_reader_set(self):
        volume = a.find(self.player, "slider", "Громкость")
        volume.queryValue().currentValue = 30
        poll(lambda: volume.description == "30 %", "the volume reads 30 %")
        a.press(a.find(self.player, "push button", "Выход"))
        self.session.zefo.wait(a.BOUND_S)
        with open(self.session.store_file(), encoding="utf-8") as store:
            # V is the bar's position, 0 at the top: 100 minus the volume.
            self.assertIn('"V"="70"', store.read().split("\n"))


class Dialogs(ZefoCase):
    def test_options_window(self):
        a.press(a.find(self.player, "push button", "Настройки"))
        window = self.session.wait_for_window("Настройки программы")
        self.assertEqual([], a.unnamed_focusable(window))
        self.session.focus_window(window.name)
        tabs = [acc for acc in a.descendants(window) if acc.getRoleName() == "page tab"]
        self.assertEqual([tab.name for tab in tabs], ["О программе", "Ассоциации файлов", "Настройки"])
        # The about tab is in front at the first showing. The tabs' bar
        # has the focus as "Разделы настроек"; the current tab names it.
        pager = "Разделы настроек"
        bar = a.find(window, "page tab list")
        self.assertEqual(bar.name, "О программе")
        self.walk_from(window, pager, [pager, "Закрыть", "Прочитай меня..."])
        a.press(tabs[1])
        poll(lambda: bar.name == "Ассоциации файлов", "the file types' tab is in front")
        self.assertEqual([], a.unnamed_focusable(window))
        self.walk_from(window, pager,
                       [pager, "Списки имён файлов .PLF", "Типы файлов", "Отменить всё", "Выделить всё",
                        "Зарегистрировать", "Закрыть", "Прочитай меня..."])
        a.press(tabs[2])
        poll(lambda: bar.name == "Настройки", "the settings tab is in front")
        self.assertEqual([], a.unnamed_focusable(window))
        # The transparency level is disabled while transparency is off.
        self.walk_from(window, pager,
                       [pager, "Размер буфера потока", "Список песен", "Шрифт списка", "Плейер", "Закрыть",
                        "Прочитай меня..."])
        buffer = a.find(window, "slider", "Размер буфера потока")
        self.assertEqual(a.value_of(buffer), (4, 1, 10))
        self.assertEqual(buffer.description, "2000 мс. Учитывается только после полного перезапуска проигрывателя")
        buffer.queryValue().currentValue = 10
        poll(lambda: buffer.description.startswith("5000 мс.") and a.find(window, "label", "5000 мс"),
             "the buffer reads 5000 ms, as its indicator does")
        a.press(a.find(window, "push button", "Закрыть"))
        poll(lambda: self.session.window("Настройки программы") is None, "the options window closes")

    def test_tag_editor(self):
        a.press(a.find(self.player, "push button", "Редактор тегов"))
        window = self.session.wait_for_window("Редактор тегов")
        self.assertEqual([], a.unnamed_focusable(window))
        self.session.focus_window(window.name)
        # The fields are named by their labels; the genres' list by the
        # genre chosen, its label "Жанр : (0)" being its label by relation.
        self.assertEqual(a.find(window, "text", "Название композиции :").getRoleName(), "text")
        genre = a.find(window, "combo box")
        self.assertEqual(genre.name, "Блюз")
        self.assertIn("Жанр : (0)", [relation.getTarget(0).name for relation in genre.getRelationSet()
                                     if relation.getRelationType() == a.pyatspi.RELATION_LABELLED_BY])
        self.assertEqual(a.find(genre, "list").name, "Жанр")
        expected = ["Название композиции :", "Артист или группа :", "Название альбома :", genre.name,
                    "Комментарий :", "Отменить", "Сохранить тег", "Год :"]
        self.walk_from(window, "Название композиции :", expected)
        a.press(a.find(window, "push button", "Отменить"))
        poll(lambda: self.session.window("Редактор тегов") is None, "the tag editor closes")

    def test_segment_loop_dialog(self):
        self.wait_for_play_state(True)
        a.press(self.play_button())
        self.wait_for_play_state(False)
        self.session.focus_window(self.player.name)
        self.session.key("F8")
        window = self.session.wait_for_window("Точное позиционирование:")
        self.assertEqual([], a.unnamed_focusable(window))
        first = a.find(window, "spin button", "Начиная с")
        life = a.find(window, "spin button", "Продолжительностью")
        self.assertIsNotNone(first)
        self.assertIsNotNone(life)
        self.assertEqual(first.description, "Секунда, с которой начинается повтор")
        self.walk_from(window, "Включить точное позиционирование:",
                       ["Включить точное позиционирование:", "Начиная с", "Продолжительностью",
                        "Настройка завершена."])
        a.press(a.find(window, "push button", "Настройка завершена."))
        poll(lambda: self.session.window("Точное позиционирование:") is None, "the dialog closes")
        self.wait_for_play_state(True)


if __name__ == "__main__":
    ZEFO = sys.argv.pop(1)
    unittest.main()
