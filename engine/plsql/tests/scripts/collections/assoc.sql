SET SERVEROUTPUT ON
DECLARE
  TYPE num_map IS TABLE OF NUMBER INDEX BY PLS_INTEGER;
  TYPE text_map IS TABLE OF VARCHAR2(20) INDEX BY VARCHAR2(10);
  m num_map;
  t text_map;
  k PLS_INTEGER;
  s VARCHAR2(10);
  res VARCHAR2(200);
BEGIN
  m(5) := 50; m(-2) := -20; m(1) := 10; m(100) := 1000; m(2) := 20;
  DBMS_OUTPUT.PUT_LINE(m.COUNT || ' ' || m.FIRST || ' ' || m.LAST); -- expect: 5 -2 100
  k := m.FIRST;
  WHILE k IS NOT NULL LOOP
    res := res || k || '=' || m(k) || ' ';
    k := m.NEXT(k);
  END LOOP;
  DBMS_OUTPUT.PUT_LINE(res); -- expect: -2=-20 1=10 2=20 5=50 100=1000 
  DBMS_OUTPUT.PUT_LINE(m.PRIOR(5) || ' ' || m.NEXT(100) || '|' || CASE WHEN m.EXISTS(3) THEN 'y' ELSE 'n' END); -- expect: 2 |n
  m.DELETE(1);
  m.DELETE(2, 5);
  DBMS_OUTPUT.PUT_LINE(m.COUNT || ' ' || m.NEXT(-2)); -- expect: 2 100
  t('b') := 'bee'; t('a') := 'ay'; t('c') := 'see';
  s := t.LAST;
  res := NULL;
  WHILE s IS NOT NULL LOOP
    res := res || s || ':' || t(s) || ' ';
    s := t.PRIOR(s);
  END LOOP;
  DBMS_OUTPUT.PUT_LINE(res); -- expect: c:see b:bee a:ay 
  m.DELETE;
  DBMS_OUTPUT.PUT_LINE('empty ' || m.COUNT || NVL(TO_CHAR(m.FIRST), '-')); -- expect: empty 0-
  DBMS_OUTPUT.PUT_LINE(m(42));
EXCEPTION
  WHEN NO_DATA_FOUND THEN DBMS_OUTPUT.PUT_LINE('missing element'); -- expect: missing element
END;
/
DECLARE
  TYPE list IS TABLE OF VARCHAR2(10);
  TYPE arr IS VARRAY(3) OF NUMBER;
  l list := list('a', 'b', 'c');
  a arr := arr();
  copy list;
BEGIN
  l.EXTEND(2);
  l(5) := 'e';
  DBMS_OUTPUT.PUT_LINE(l.COUNT || ' ' || l(5) || ' ' || NVL(l(4), 'null')); -- expect: 5 e null
  l.TRIM;
  l.DELETE(2);
  DBMS_OUTPUT.PUT_LINE(l.COUNT || ' ' || l.LAST || ' ' || l.NEXT(1)); -- expect: 3 4 3
  copy := l;
  copy(1) := 'changed';
  DBMS_OUTPUT.PUT_LINE(l(1) || ' ' || copy(1)); -- expect: a changed
  a.EXTEND(3);
  a(3) := 3;
  DBMS_OUTPUT.PUT_LINE(a.COUNT || ' ' || a.LIMIT); -- expect: 3 3
  BEGIN
    a.EXTEND;
  EXCEPTION
    WHEN SUBSCRIPT_OUTSIDE_LIMIT THEN DBMS_OUTPUT.PUT_LINE('limit'); -- expect: limit
  END;
  BEGIN
    DBMS_OUTPUT.PUT_LINE(l(9));
  EXCEPTION
    WHEN SUBSCRIPT_BEYOND_COUNT THEN DBMS_OUTPUT.PUT_LINE('beyond'); -- expect: beyond
  END;
  BEGIN
    copy := NULL;
    copy(1) := 'x';
  EXCEPTION
    WHEN COLLECTION_IS_NULL THEN DBMS_OUTPUT.PUT_LINE('null collection'); -- expect: null collection
  END;
END;
/
-- Assigning a field of a new element of an index-by table of records creates the element.
DECLARE
  TYPE pair IS RECORD (a NUMBER, b VARCHAR2(10) := 'dflt');
  TYPE pairs IS TABLE OF pair INDEX BY PLS_INTEGER;
  t pairs;
BEGIN
  t(3).a := 7;
  DBMS_OUTPUT.PUT_LINE(t.COUNT || ' ' || t(3).a || ' ' || t(3).b); -- expect: 1 7 dflt
  t(3).b := 'x';
  DBMS_OUTPUT.PUT_LINE(t(3).a || t(3).b); -- expect: 7x
END;
/
