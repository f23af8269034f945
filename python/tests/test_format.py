"""format() and Format against the qtxfmt command: the same text for the
same value, code and options, for every value type."""

import datetime as dt
import decimal
import pickle
import threading

import numpy as np
import pytest

import qtxfmt

D = decimal.Decimal
PLUS_ONE = dt.timezone(dt.timedelta(hours=1))

# code, Python value, options, the value as the command takes it, the text.
# "text" in the options runs `qtxfmt text` instead of `qtxfmt number`.
ROWS = [
    ("#,##0.00;(#,##0.00)", 1234.5, {}, "1234.5", "1,234.50"),
    ("#,##0.00;(#,##0.00)", -1234.5, {}, "-1234.5", "(1,234.50)"),
    ('#,##0.00;[Red](#,##0.00);"zero"', 0, {}, "0", "zero"),
    ("0.00", -0.25, {}, "-.25", "-0.25"),
    ("0.0%", 0.25, {}, "0.25", "25.0%"),
    ("# ??/??", 3.14159, {}, "3.14159", "3 14/99"),
    ("# ??/??", 3.14159, {"rules": "library"}, "3.14159", "3 1/7"),
    ("General", 1 / 3, {}, "0.333333333333333", "0.333333333"),
    ("General", 1 / 3, {"rules": "library"}, "0.333333333333333", "0.33333"),
    ("[h]:mm", 1.5, {}, "1.5", "36:00"),
    ("General", 5e-324, {}, "5e-324", "4.9407E-324"),
    ("General", 5e-324, {"rules": "library"}, "5e-324", "4.94E-324"),
    ("0", 2**53 + 1, {}, "9007199254740993", "9007199254740990"),
    ("0", np.int64(-7), {}, "-7", "-7"),
    ("0.000", np.float32(0.5), {}, "0.5", "0.500"),
    ("[Boolean]", True, {}, "1", "TRUE"),
    ("[Boolean]", False, {}, "0", "FALSE"),
    ("General", True, {}, "1", "1"),
    ("0.00000000000000000000", D("0.1"), {}, "0.1", "0.10000000000000000000"),
    ("#,##0.000000", D("1234567890.123456789"), {}, "1234567890.123456789", "1,234,567,890.123460"),
    ("0.00", D("-2E+3"), {}, "-2e3", "-2000.00"),
    ("dddd d mmmm yyyy h:mm AM/PM", dt.datetime(2024, 3, 1, 13, 30), {}, "2024-03-01T13:30",
     "Friday 1 March 2024 1:30 PM"),
    ("General", dt.date(1900, 3, 1), {}, "1900-03-01", "61"),
    ("General", dt.date(1900, 2, 28), {}, "1900-02-28", "59"),
    ("General", dt.datetime(2024, 3, 1, 13, 30, 15, 500000), {}, "2024-03-01T13:30:15.5", "45352.56268"),
    ("hh:mm:ss", dt.time(13, 30, 15, 500000), {}, "13:30:15.5", "13:30:16"),
    ("hh:mm", dt.datetime(2024, 3, 1, 14, 30, tzinfo=PLUS_ONE), {}, "2024-03-01T13:30", "13:30"),
    ("#,##0.00 [$€-407]", 1234.5, {"locale": "de-DE"}, "1234.5", "1.234,50 €"),
    ("dddd d mmmm yyyy", dt.date(2024, 3, 1), {"locale": "fr-FR"}, "2024-03-01", "vendredi 1 mars 2024"),
    ("[ShortDate]", dt.date(2024, 3, 1), {"locale": "en-GB"}, "2024-03-01", "01/03/2024"),
    ("yyyy-mm-dd", 0, {"date_system": "1904"}, "0", "1904-01-01"),
    ("yyyy-mm-dd", dt.date(1904, 1, 2), {"date_system": 1904}, "1904-01-02", "1904-01-02"),
    ("yyyy-mm-dd", 2415021, {"date_system": "jdn"}, "2415021", "1900-01-01"),
    ("hh:mm", dt.datetime(2024, 3, 1, 13, 30), {"tz": "+01:00"}, "2024-03-01T13:30", "14:30"),
    ("hh:mm", dt.time(13, 30), {"tz": dt.timedelta(hours=-5, minutes=-30)}, "13:30", "08:00"),
    ("hh:mm", dt.time(13, 30), {"tz": PLUS_ONE}, "13:30", "14:30"),
    ("d/m/yy h:mm", 45352.5625, {"iso": True, "tz": "+01:00"}, "45352.5625", "2024-03-01T14:30:00+01:00"),
    ("dd/mm/yyyy hh:mm", dt.datetime(2024, 3, 1, 13, 30), {"iso": True}, "2024-03-01T13:30",
     "2024-03-01T13:30:00Z"),
    ('"Name: "@', "Ada", {"text": True}, "Ada", "Name: Ada"),
    ('0;-0;0;"<"@">"', "abc", {"text": True}, "abc", "<abc>"),
    ("0.00", "plain", {"text": True}, "plain", "plain"),
    ('"«"@"»"', "naïve ☃", {"text": True}, "naïve ☃", "«naïve ☃»"),
]


def options_of(row):
    return {k: v for k, v in row[2].items() if k != "text"}


def command_args(row):
    code, _, options, value, _ = row
    if options.get("text"):
        return ["text", "--", code, value]
    args = ["number"]
    for name, given in options.items():
        if name == "locale":
            args += ["--locale", given]
        elif name == "date_system":
            args += ["--date-system", str(given)]
        elif name == "iso":
            args += ["--iso"]
        elif name == "tz":
            args += ["--tz", qtxfmt.Format("0", tz=given).tz]
        elif name == "rules":
            args += ["--rules", given]
    return args + ["--", code, value]


@pytest.mark.parametrize("row", ROWS, ids=[f"{r[0]}|{r[3]}" for r in ROWS])
def test_format_gives_the_rows_text(row):
    code, value, _, _, text = row
    assert qtxfmt.format(value, code, **options_of(row)) == text
    assert qtxfmt.Format(code, **options_of(row)).format(value) == text


def test_the_command_gives_the_same_text(command):
    for row in ROWS:
        assert command(*command_args(row)) == [row[4]], row


def test_items_are_the_commands(command):
    for code in ["#,##0.00;(#,##0.00)", "[<100]0;0.00", '"a b"0.0;[Red]-0', "d mmm yyyy"]:
        assert qtxfmt.Format(code).items() == command("items", "--", code)[0]


def test_rules_are_an_option_kept_by_pickling():
    display = qtxfmt.Format("0.##")
    library = qtxfmt.Format("0.##", rules="library")
    assert (display.rules, display.format(1)) == ("display", "1.")
    assert (library.rules, library.format(1)) == ("library", "1.00")
    assert repr(library) == "Format('0.##', rules='library')"
    assert pickle.loads(pickle.dumps(library)) == library != display
    with pytest.raises(ValueError):
        qtxfmt.Format("0", rules="excel")


def test_colour_is_the_sections_colour_word():
    f = qtxfmt.Format("[Blue]0;[Red]-0;[Color17]0;@")
    assert [f.colour(v) for v in (1, -1, 0, "text")] == ["Blue", "Red", "Color17", None]
    assert qtxfmt.Format("0.00").colour(5) is None


def test_a_bad_code_raises_format_error_with_position(capfd):
    for code, position, message in [
        ('0.00"kg', 5, "unclosed quote"),
        ("B1dd", 1, "unsupported: calendar 'B1'"),
    ]:
        with pytest.raises(qtxfmt.FormatError) as caught:
            qtxfmt.Format(code)
        error = caught.value
        assert isinstance(error, ValueError)
        assert (error.position, error.message, str(error)) == (position, message, f"{message} at {position}")
        copy = pickle.loads(pickle.dumps(error))
        assert (copy.position, copy.message) == (position, message)
        with pytest.raises(qtxfmt.FormatError):
            qtxfmt.format(1, code)
    assert capfd.readouterr() == ("", "")


def test_bad_values_and_options_raise(capfd):
    f = qtxfmt.Format("0.00")
    for value in [None, object(), b"1", [1], 1j, np.datetime64("2024-03-01")]:
        with pytest.raises(TypeError):
            f.format(value)
    with pytest.raises(ValueError, match="sNaN"):
        f.format(D("sNaN"))
    with pytest.raises(OverflowError):
        f.format(10**400)
    for options in [{"locale": "xx-YY"}, {"date_system": "1901"}, {"tz": "+01:10"},
                    {"tz": dt.timedelta(minutes=10)}, {"tz": dt.timedelta(hours=25)}]:
        with pytest.raises(ValueError):
            qtxfmt.Format("0", **options)
    for options in [{"tz": 5}, {"date_system": 1.5}, {"locale": None}]:
        with pytest.raises(TypeError):
            qtxfmt.Format("0", **options)
    with pytest.raises(TypeError):
        f.format_many("123")
    for threads in [0, -1, -(10**30)]:
        with pytest.raises(ValueError, match="threads must be at least 1"):
            f.format_many([1], threads=threads)
    for threads in ["abc", 2.0, True]:
        with pytest.raises(TypeError, match="threads must be an int or None"):
            f.format_many([1], threads=threads)
    assert f.format_many([1], threads=10**30) == ["1.00"]  # as many as a call uses
    assert capfd.readouterr() == ("", "")


def test_nan_and_the_infinities_are_value_errors_like_a_number_past_the_range():
    f = qtxfmt.Format("0.00")
    for value in [float("nan"), float("inf"), -float("inf"), np.float64("nan"), np.float32("inf"),
                  D("NaN"), D("-Infinity"), D("1e400")]:
        with pytest.raises(ValueError):
            f.format(value)
        with pytest.raises(ValueError):
            f.format_many([1.5, value])
    for array in [np.array([1.0, np.nan]), np.array([np.inf], dtype=np.float32)]:
        with pytest.raises(ValueError, match=r"values\[\d\], (nan|inf): not a finite number"):
            f.format_many(array)
    many = np.ones(100000)
    many[77777] = -np.inf
    with pytest.raises(ValueError, match=r"values\[77777\], -inf"):
        f.format_many(many, threads=4)


def test_numpy_booleans_are_formatted_as_bools_are():
    f = qtxfmt.Format('0;-0;"no"')
    assert f.format(np.bool_(True)) == f.format(True) == "1"
    assert f.format(np.bool_(False)) == f.format(False) == "no"
    assert f.format_many([np.bool_(True), np.bool_(False)]) == ["1", "no"]
    assert f.format_many(np.array([True, False])) == ["1", "no"]


def test_a_format_pickles_as_its_code_and_options():
    original = qtxfmt.Format("dddd d mmmm yyyy hh:mm", locale="fr-FR", date_system="1904", iso=False,
                             tz=dt.timedelta(hours=2))
    copy = pickle.loads(pickle.dumps(original))
    assert copy == original and hash(copy) == hash(original)
    assert (copy.code, copy.locale, copy.date_system, copy.iso, copy.tz) == (
        "dddd d mmmm yyyy hh:mm", "fr-FR", "1904", False, "+02:00")
    assert copy.format(0.5) == original.format(0.5) == "vendredi 1 janvier 1904 14:00"
    assert copy != qtxfmt.Format("dddd d mmmm yyyy hh:mm")


def special_floats():
    rng = np.random.default_rng(17)
    values = np.concatenate([
        rng.normal(0, 1e6, 2000),
        rng.uniform(-1, 1, 500),
        np.round(rng.uniform(-1e4, 1e4, 500), 2),
        [0.0, -0.0, 0.005, 0.015, 1e15, 1e16, 1e300, -1e-300, 5e-324, -1e-320],
    ])
    return values


@pytest.mark.parametrize("code", ["#,##0.00", "0.00E+00", "General", "# ?/?", "d mmm yyyy hh:mm:ss"])
def test_format_many_on_an_array_equals_a_loop_of_format(code):
    f = qtxfmt.Format(code)
    values = special_floats()
    looped = [f.format(float(v)) for v in values]
    assert f.format_many(values) == looped
    many, many_looped = np.tile(values, 17), looped * 17  # in chunks, on several threads
    for threads in (1, 3, 8):
        assert f.format_many(values, threads=threads) == looped
        assert f.format_many(many, threads=threads) == many_looped
    strided = values[::7]
    assert not strided.flags.c_contiguous
    assert f.format_many(strided) == [f.format(float(v)) for v in strided]
    small = values[np.abs(values) < 100]
    for dtype in (np.float32, np.int64, np.int8, np.uint32, np.bool_):
        typed = np.abs(small).astype(dtype) if dtype == np.uint32 else small.astype(dtype)
        assert f.format_many(typed) == [f.format(v) for v in typed.tolist()], dtype


def test_format_many_takes_any_iterable():
    f = qtxfmt.Format('0.00;-0.00;"zero";"<"@">"')
    mixed = [1, -2.5, 0, "x", D("3.125"), True, dt.date(1900, 1, 1)]
    expected = ["1.00", "-2.50", "zero", "<x>", "3.13", "1.00", "1.00"]
    assert f.format_many(mixed) == expected
    assert f.format_many(iter(mixed)) == expected
    assert f.format_many(np.array(mixed, dtype=object)) == expected
    assert f.format_many(v for v in [1, 2]) == ["1.00", "2.00"]
    assert f.format_many(mixed * 5000, threads=4) == expected * 5000
    assert f.format_many([]) == []

    class Column:  # an array-like without the buffer protocol, as a pandas Series is
        def __init__(self, data):
            self.data = data

        def __array__(self, dtype=None):
            return np.asarray(self.data, dtype=dtype)

        def __iter__(self):
            raise AssertionError("formatted through its array, not value by value")

    assert f.format_many(Column([1.0, -2.5, 0.0])) == ["1.00", "-2.50", "zero"]
    with pytest.raises(ValueError, match="one-dimensional"):
        f.format_many(np.zeros((2, 2)))
    with pytest.raises(TypeError):
        f.format_many([1, None])


def test_threads_with_other_locales_and_zones_each_get_their_own():
    # The words and the time zone are process-wide in the host libraries:
    # formats with other settings must not see each other's.
    formats = [
        qtxfmt.Format("dddd d mmmm yyyy hh:mm", locale=locale, tz=tz)
        for locale, tz in [("en-US", None), ("de-DE", "+01:00"), ("fr-FR", "-05:00"), ("ja-JP", "+09:00")]
    ]
    values = np.linspace(45000, 45400, 4000)
    expected = [[f.format(float(v)) for v in values] for f in formats]
    assert expected[1][0] != expected[0][0]
    results, failures = {}, []

    def run(index):
        f = formats[index % 4]
        try:
            for round_ in range(5):
                if index < 4:
                    results[index, round_] = f.format_many(values)
                else:  # one value at a time, mostly with the GIL held
                    results[index, round_] = [f.format(float(v)) for v in values]
        except BaseException as error:  # reported below, in the test's thread
            failures.append(error)

    threads = [threading.Thread(target=run, args=(k,)) for k in range(8)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert not failures
    for (index, _), texts in results.items():
        assert texts == expected[index % 4]
